#pragma once

#include <QWidget>

#include <functional>
#include <optional>

// The draggable column between the two panes of a split editor. It reports the drag and leaves the
// fraction to its owner: `onChanged` gets the horizontal distance dragged and the fraction the drag
// started from, `onEnded` is called when the button is released.
class PaneDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 6;
    static constexpr double kMinimumFraction = 0.15;
    static constexpr double kMaximumFraction = 0.85;

    explicit PaneDivider(QWidget* parent = nullptr);

    std::function<double()> currentFraction;
    std::function<void(double dx, double startFraction)> onChanged;
    std::function<void()> onEnded;

    // The live fraction after a drag by `dx` from `startFraction` over `usableWidth` pixels, kept
    // between 0.15 and 0.85; none when it would move the split by less than one pixel from `live`.
    static std::optional<double> nextLiveFraction(double startFraction, double dx, double usableWidth,
                                                  std::optional<double> live);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<double> m_dragStartX;
    double m_dragStartFraction = 0.5;
};
