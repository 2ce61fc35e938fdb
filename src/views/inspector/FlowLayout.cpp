/*
 * Wraps items into lines, with arrange doing the arithmetic for both measuring and placing.
 * heightForWidth and setGeometry call it with a width, and sizeHint calls it without one. Sharing
 * it keeps the reported height in agreement with the lines actually laid out.
 */
#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// Three items of 40 by 10 with spacing 10 in a width of 100: the first two go to x 0 and 50, the
// third would end at 140 and moves to (0, 20). The size is 100 by 30.
FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize>& sizes, std::optional<int> availableWidth, int spacing)
{
    Arrangement arrangement;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int widest = 0;
    for (const QSize& size : sizes) {
        // Strictly past the edge: an item ending exactly on it stays on the line.
        if (x > 0 && availableWidth && x + size.width() > *availableWidth) {
            x = 0;
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        arrangement.offsets.append(QPoint(x, y));
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
        // By now x includes the gap after the item, so the width does too.
        widest = std::max(widest, x);
    }
    arrangement.size = QSize(widest, y + lineHeight);
    return arrangement;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Gives null for an index out of range, which is how Qt's loops over a layout find the end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::spacing() const
{
    return m_spacing;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins around = contentsMargins();
    const int inner = width - around.left() - around.right();
    return arrange(itemSizes(), inner, m_spacing).size.height() + around.top() + around.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins around = contentsMargins();
    return arrange(itemSizes(), std::nullopt, m_spacing).size.grownBy(around);
}

QSize FlowLayout::minimumSize() const
{
    // Lines wrap, so the layout asks for no more width than its widest item.
    QSize widest;
    // expandedTo compares width and height separately, so the result can combine two different
    // items.
    for (const QSize& size : itemSizes())
        widest = widest.expandedTo(size);
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QSize> sizes = itemSizes();
    const Arrangement arrangement = arrange(sizes, area.width(), m_spacing);
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRect(area.topLeft() + arrangement.offsets.at(i), sizes.at(i)));
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    for (const QLayoutItem* item : m_items)
        sizes.append(item->sizeHint());
    return sizes;
}
