/*
 * Shows a folder's own name on a rounded, filled tag, either as a label widget or drawn straight
 * onto another painter. Both routes take font, padding, corner radius and fill from the same
 * static helpers, so a change to one of these reaches the widget, `measure` and `paint` together.
 * In both, the background goes down before the text.
 */
#include "lists/FolderTag.h"

#include "controls/PaintedTextItem.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

FolderTag::FolderTag(QWidget* parent) : QLabel(parent)
{
    setFont(tagFont());
    setContentsMargins(padding());
}

QString FolderTag::textFor(const QString& folder)
{
    QString path = folder;
    // A path that ends in a slash has an empty file name, so "/srv/app//" is cut to "/srv/app" and
    // gives "/app". The size check stops at a lone "/", which gives "/", as an empty folder does.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QLatin1Char('/') + QFileInfo(path).fileName();
}

QFont FolderTag::tagFont()
{
    return UiFont::monospaced(9, QFont::Medium);
}

QMargins FolderTag::padding()
{
    return QMargins(5, 2, 5, 2);
}

qreal FolderTag::cornerRadius()
{
    return 3;
}

QColor FolderTag::fill(const QPalette& palette)
{
    return AppColors::themedSurface(palette);
}

QSize FolderTag::measure(const QString& text)
{
    return PaintedTextItem::measure(tagFont(), text).grownBy(padding());
}

void FolderTag::paintBackground(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerRadius(), cornerRadius());
    painter.fillPath(path, fill(palette));
    painter.restore();
}

void FolderTag::paint(QPainter& painter, const QRect& rect, const QString& text, const QColor& textColor,
                      const QPalette& palette)
{
    paintBackground(painter, rect, palette);
    painter.save();
    painter.setFont(tagFont());
    painter.setPen(textColor);
    painter.drawText(rect - padding(), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void FolderTag::paintEvent(QPaintEvent* event)
{
    {
        // This painter must be gone before QLabel paints, as a widget takes only one active
        // painter at a time.
        QPainter painter(this);
        paintBackground(painter, rect(), palette());
    }
    QLabel::paintEvent(event);
}
