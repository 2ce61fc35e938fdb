#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

// The image at the preview's scale, centred over a checkerboard that fills the pane; at least as large
// as the pane, so a small image sits in the middle and a large one scrolls.
class ImageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ImageCanvas(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setZoom(double zoom);
    // The pane's size, the least the canvas covers.
    void setPaneSize(const QSize& size);

    const QImage& image() const { return m_image; }
    QRect imageRect() const;

    // The 8-pixel squares' greys: white level 0.15 where row + column is even, 0.12 where odd.
    static QColor checkerColor(int row, int column);
    // Two by two squares of the checkerboard, to tile a background with (a brush's texture).
    static QPixmap checkerTile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();

    QImage m_image;
    double m_zoom = 1;
    QSize m_paneSize;
};
