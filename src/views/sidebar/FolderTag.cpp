/*
 * Works out a folder's short text and paints a rounded fill behind the label's own text.
 */
#include "FolderTag.h"

#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

FolderTag::FolderTag(QWidget* parent) : QLabel(parent)
{
    setFont(UiFont::monospaced(9, QFont::Medium));
    setContentsMargins(5, 2, 5, 2);
}

QString FolderTag::textFor(const QString& folder)
{
    QString path = folder;
    // "/srv/app/" loses its last slash and gives "/app"; a lone "/" is kept and gives "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QLatin1Char('/') + QFileInfo(path).fileName();
}

void FolderTag::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own, as a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(path, AppColors::themedSurface(palette()));
    }
    QLabel::paintEvent(event);
}
