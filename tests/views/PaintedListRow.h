#pragma once

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

// Row `row` of `list` as its delegate draws it with `state` among the view's options (hovered, say), on
// a clear background.
inline QImage paintedListRow(QAbstractItemView& list, int row, QStyle::State state)
{
    const QModelIndex index = list.model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.widget = &list;
    option.rect = list.visualRect(index);
    option.state |= state;
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-option.rect.topLeft());
    list.itemDelegate()->paint(&painter, option, index);
    return image;
}
