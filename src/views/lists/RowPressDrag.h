#pragma once

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

// The left-button gesture on a sidebar row that can be dragged to a new place: a press that moves
// past the platform's drag distance starts the drag; a press released over the row without one is a
// click. The row forwards its mouse events and acts on the answers.
class RowPressDrag {
public:
    // A left press starts the gesture.
    void press(const QMouseEvent& event);
    // True once the held press has moved far enough for a drag; the gesture then ends, so the release
    // after the drag is no click.
    bool startsDrag(const QMouseEvent& event);
    // True when a left release over `row` ends a gesture that made no drag; the gesture ends either way.
    bool clicks(const QWidget& row, const QMouseEvent& event);
    void reset() { m_pressPosition.reset(); }

private:
    std::optional<QPoint> m_pressPosition;
};
