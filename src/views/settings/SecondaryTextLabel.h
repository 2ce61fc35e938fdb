#pragma once

#include <QLabel>

// A text in the secondary text colour of the appearance it is drawn in, which it follows when the
// appearance changes.
class SecondaryTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit SecondaryTextLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // A help text: the caption font, wrapped to the width it is given, its lines starting `indent`
    // pixels in.
    static SecondaryTextLabel* caption(const QString& text, int indent = 0, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();
};
