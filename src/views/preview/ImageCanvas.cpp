/*
 * Paints an image at a given zoom over a checkerboard. The three setters each store their value
 * and call `updateSize`, which fits the widget to the pane and the image and schedules a repaint;
 * `paintEvent` then draws just the exposed squares and the matching part of the image. `imageRect`
 * gives the placement for both sizing and painting.
 */
#include "ImageCanvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kSquare = 8;
}

ImageCanvas::ImageCanvas(QWidget* parent) : QWidget(parent)
{
    // `paintEvent` covers the whole exposed area with squares, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageCanvas::setImage(const QImage& image)
{
    m_image = image;
    updateSize();
}

void ImageCanvas::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
}

void ImageCanvas::setPaneSize(const QSize& size)
{
    m_paneSize = size;
    updateSize();
}

QRect ImageCanvas::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSize scaled(int(std::lround(m_image.width() * m_zoom)), int(std::lround(m_image.height() * m_zoom)));
    return QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
}

QColor ImageCanvas::checkerColor(int row, int column)
{
    return QColor::fromRgbF((row + column) % 2 == 0 ? 0.15 : 0.12, (row + column) % 2 == 0 ? 0.15 : 0.12,
                            (row + column) % 2 == 0 ? 0.15 : 0.12);
}

QPixmap ImageCanvas::checkerTile()
{
    QPixmap tile(2 * kSquare, 2 * kSquare);
    QPainter painter(&tile);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            painter.fillRect(column * kSquare, row * kSquare, kSquare, kSquare, checkerColor(row, column));
    }
    return tile;
}

void ImageCanvas::updateSize()
{
    const QRect scaled = imageRect();
    const QSize size(std::max(m_paneSize.width(), scaled.width()), std::max(m_paneSize.height(), scaled.height()));
    if (size != this->size())
        resize(size);
    // A new zoom or image can leave the widget's size as it was, and then no resize would bring a
    // repaint.
    update();
}

void ImageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    for (int row = area.top() / kSquare; row * kSquare <= area.bottom(); ++row) {
        for (int column = area.left() / kSquare; column * kSquare <= area.right(); ++column)
            painter.fillRect(column * kSquare, row * kSquare, kSquare, kSquare, checkerColor(row, column));
    }
    const QRect target = imageRect();
    const QRect shown = target.intersected(area);
    if (shown.isEmpty())
        return;
    // Only the part in view is scaled, so a large image at a high zoom stays quick to draw.
    const double scale = double(target.width()) / m_image.width();
    // Maps the visible part back to image pixels: at scale 2, a part starting 100 pixels into the
    // target and 50 wide reads from image pixel 50, 25 wide.
    const QRectF source((shown.left() - target.left()) / scale, (shown.top() - target.top()) / scale, shown.width() / scale,
                        shown.height() / scale);
    // From zoom 4 up smoothing is off, so single image pixels show as sharp blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 4);
    painter.drawImage(QRectF(shown), m_image, source);
}
