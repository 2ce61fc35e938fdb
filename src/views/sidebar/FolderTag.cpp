#include "FolderTag.h"

#include "UiFont.h"
#include "theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>

FolderTag::FolderTag(QWidget* parent) : QLabel(parent)
{
    setFont(UiFont::monospaced(9, QFont::Medium));
    setContentsMargins(5, 2, 5, 2);
}

void FolderTag::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(path, AppColors::themedSurface(palette()));
    }
    QLabel::paintEvent(event);
}
