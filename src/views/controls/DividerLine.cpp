/*
 * Fixes one side at a pixel, leaves the other to the layout, and looks up the border colour at
 * each paint.
 */
#include "controls/DividerLine.h"

#include "theme/AppColors.h"

#include <QPainter>

DividerLine::DividerLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void DividerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::color(AppColors::AppBorder, this));
}
