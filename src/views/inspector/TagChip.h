#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// One entry of a tag list: its text on a small rounded fill, with a cross that asks for its removal
// when the list allows it.
class TagChip : public QWidget {
    Q_OBJECT
public:
    TagChip(const QString& text, bool removable, QWidget* parent = nullptr);

    QString text() const;
    QToolButton* removeButton() const { return m_removeButton; }

signals:
    void removeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* m_label;
    QToolButton* m_removeButton = nullptr;
};
