/*
 * Keeps two scales: the one on show, and the base that a gesture multiplies, which the buttons and
 * the gesture's end set to the shown one.
 */
#include "ImageZoom.h"

#include <algorithm>
#include <cmath>

void ImageZoom::fitOnce(const QSizeF& image, const QSizeF& pane)
{
    if (m_initialFitDone || image.width() <= 0 || image.height() <= 0)
        return;
    // A 2000 x 1000 image in an 800 x 600 pane gives min(0.4, 0.6) = 0.4.
    m_zoom = std::min(1.0, std::min(pane.width() / image.width(), pane.height() / image.height()));
    m_baseZoom = m_zoom;
    m_initialFitDone = true;
}

void ImageZoom::zoomOut()
{
    m_zoom = std::max(kMinimum, m_zoom - kStep);
    m_baseZoom = m_zoom;
}

void ImageZoom::zoomIn()
{
    m_zoom = std::min(kMaximum, m_zoom + kStep);
    m_baseZoom = m_zoom;
}

void ImageZoom::actualSize()
{
    m_zoom = 1;
    m_baseZoom = 1;
}

void ImageZoom::gestureChanged(double magnification)
{
    // Multiplies the base, not the last result, because `magnification` is cumulative.
    m_zoom = std::clamp(m_baseZoom * magnification, kMinimum, kMaximum);
}

void ImageZoom::gestureEnded()
{
    m_baseZoom = m_zoom;
}

QString ImageZoom::percentText() const
{
    // A hair of rounding error must not turn 50% into 49%.
    return QString::number(static_cast<long long>(std::floor(m_zoom * 100 + 1e-9))) + QLatin1Char('%');
}
