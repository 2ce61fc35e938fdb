/*
 * Changes the two foreground roles in a copy of the widget's palette and sets it back.
 */
#include "theme/TextColor.h"

#include <QPalette>
#include <QWidget>

void TextColor::apply(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
