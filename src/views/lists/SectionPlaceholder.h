#pragma once

#include <QLabel>

// The quiet line a group of a sidebar list shows while it has no entries ("No agents", "No skills").
class SectionPlaceholder : public QLabel {
    Q_OBJECT
public:
    explicit SectionPlaceholder(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    bool m_applying = false;
};
