#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;

// The small reload arrow in a sidebar group's header. The whole 20 × 20 square takes the click, not
// only the arrow.
class ReloadButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 20;

    ReloadButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(side, side); }
    // Draws the arrow centred in `rect` with the colours of `widget`.
    static void paintFace(QPainter& painter, const QRect& rect, const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
};
