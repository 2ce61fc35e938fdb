#pragma once

#include <QAbstractButton>

class QPainter;

// The sidebar's small "+" button: a plus sign in the secondary colour in a 20 × 20 square on a
// lightly filled rounded rectangle.
class AddIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddIconButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(20, 20); }
    // Draws the button's face into `rect` with the colours of `widget`, as pressed when `down`.
    static void paintFace(QPainter& painter, const QRectF& rect, const QWidget* widget, bool down);

protected:
    void paintEvent(QPaintEvent* event) override;
};
