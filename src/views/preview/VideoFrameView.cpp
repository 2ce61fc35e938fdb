/*
 * Receives a player's frames through a QAbstractVideoSurface and paints the latest one centred on
 * black. present() stores a copy of the pixels in the view's m_frame and asks for a repaint, and
 * paintEvent() reads that copy, so painting does not depend on the player's buffer.
 */
#include "VideoFrameView.h"

#include <QPainter>
#include <QVideoSurfaceFormat>

class VideoFrameView::Surface : public QAbstractVideoSurface {
public:
    explicit Surface(VideoFrameView& view) : QAbstractVideoSurface(&view), m_view(view) {}

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override
    {
        if (type != QAbstractVideoBuffer::NoHandle)
            return {};
        return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied};
    }

    bool present(const QVideoFrame& frame) override
    {
        QVideoFrame copy(frame);
        if (!copy.map(QAbstractVideoBuffer::ReadOnly))
            return false;
        const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(copy.pixelFormat());
        // The inner QImage merely wraps the mapped memory, so copy() has to run before unmap()
        // below.
        if (format != QImage::Format_Invalid)
            m_view.m_frame = QImage(copy.bits(), copy.width(), copy.height(), copy.bytesPerLine(), format).copy();
        copy.unmap();
        m_view.update();
        return true;
    }

    void stop() override
    {
        QAbstractVideoSurface::stop();
        m_view.update();
    }

private:
    VideoFrameView& m_view;
};

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent), m_surface(new Surface(*this))
{
    // Qt no longer clears the background, so paintEvent() must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoFrameView::~VideoFrameView() = default;

QAbstractVideoSurface* VideoFrameView::surface() const
{
    return m_surface;
}

void VideoFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    QSize size = m_frame.size();
    // A 1920x1080 frame in an 800x600 widget becomes 800x450 and starts at y = 75.
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
