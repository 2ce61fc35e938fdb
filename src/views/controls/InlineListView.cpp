/*
 * Sizes a list to its rows and leaves scrolling and keys to the page around it. Changes in the
 * model's rows or layout run fitHeight, which derives height and visibility from the row count and
 * the first row's size hint. Hit testing, row grabs and the hand cursor go through drawnRect, so
 * the gap under a row belongs to no row.
 */
#include "InlineListView.h"

#include "controls/PointingHandCursor.h"

#include <QMouseEvent>
#include <QScrollBar>

InlineListView::InlineListView(QWidget* parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // fitHeight multiplies the first row's height by the row count, which holds only while the
    // rows are equally tall.
    setUniformItemSizes(true);
    setAutoScroll(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events come only while a button is held, and the hand would not
    // follow a plain hover.
    viewport()->setMouseTracking(true);
    setVisible(false);
    setFixedHeight(0);
}

void InlineListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &InlineListView::fitHeight);
    connect(model, &QAbstractItemModel::modelReset, this, &InlineListView::fitHeight);
    connect(model, &QAbstractItemModel::layoutChanged, this, &InlineListView::fitHeight);
    fitHeight();
}

void InlineListView::fitHeight()
{
    const int rows = model() ? model()->rowCount() : 0;
    // With 3 rows of 30 pixels, gap included, the height is 3 * 30 - 2 = 88; without rows it is 0,
    // not -2.
    setFixedHeight(rows > 0 ? rows * sizeHintForRow(0) - kRowGap : 0);
    setVisible(rows > 0);
}

void InlineListView::updateGeometries()
{
    // The base class computes the scroll ranges here, so they are zeroed after it, not before.
    QListView::updateGeometries();
    // The last row's gap lies below the list: the rows must not scroll up into it.
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
}

QRect InlineListView::drawnRect(const QRect& itemRect)
{
    return itemRect.adjusted(0, 0, 0, -kRowGap);
}

QRect InlineListView::rowRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return {};
    return drawnRect(visualRect(model()->index(row, 0)));
}

int InlineListView::rowAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    // In an item 30 pixels high at y 0, y 27 is still the row, while y 28 and 29 are its gap and
    // give -1.
    return index.isValid() && rowRect(index.row()).contains(position) ? index.row() : -1;
}

QPixmap InlineListView::grabRow(int row)
{
    return viewport()->grab(rowRect(row));
}

void InlineListView::mouseMoveEvent(QMouseEvent* event)
{
    PointingHandCursor::apply(viewport(), rowAt(event->pos()) >= 0);
    // The item view's own handling would start selecting by dragging, which these lists never do.
    QWidget::mouseMoveEvent(event);
}

void InlineListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void InlineListView::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void InlineListView::wheelEvent(QWheelEvent* event)
{
    // QWidget ignores the event, so it travels on to the parent.
    QWidget::wheelEvent(event);
}

void InlineListView::leaveEvent(QEvent* event)
{
    PointingHandCursor::apply(viewport(), false);
    QListView::leaveEvent(event);
}
