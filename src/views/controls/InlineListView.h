#pragma once

#include <QListView>

// A list laid inline in a page that scrolls as a whole (a group of the Schedules tab): exactly as tall
// as its rows, it scrolls nothing itself and draws only the rows in view, however many it holds. Each
// item is its row and the gap of kRowGap below it; the last row's gap is left out of the list's height,
// and the list hides while it has no rows, so that it takes no room in the page. The pointing hand
// shows over the rows. Like the row widgets such lists once had, it takes no keys and no wheel (the
// page scrolls), and a double click is one more press.
class InlineListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowGap = 2;

    explicit InlineListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Where a row is drawn, in the viewport's coordinates, without its gap; empty for a row not listed.
    QRect rowRect(int row) const;
    // The row drawn at `position` (viewport coordinates); -1 over a gap or past the rows.
    int rowAt(const QPoint& position) const;
    // The row as the list draws it now, on a clear background.
    QPixmap grabRow(int row);
    // The part of an item's rectangle its row is drawn on.
    static QRect drawnRect(const QRect& itemRect);

protected:
    void updateGeometries() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fitHeight();
};
