#pragma once

#include <QAbstractVideoSurface>
#include <QImage>
#include <QWidget>

// Draws a player's video frames in an ordinary widget, letterboxed on black. The player hands the
// frames over as RGB (the media framework converts), so no native window or overlay is needed.
class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    ~VideoFrameView() override;

    // The surface to give the player as its video output.
    QAbstractVideoSurface* surface() const;
    const QImage& currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Surface;

    Surface* m_surface;
    QImage m_frame;
};
