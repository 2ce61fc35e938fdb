#pragma once

#include <QSizeF>
#include <QString>

// The image preview's scale: 1 is the image's own size. The first showing fits a large image into the
// pane (never enlarging a small one); the buttons step by 0.25 and a pinch or Ctrl+wheel scales from
// where the last gesture or button left it, always within 0.1 to 10 (the first fit may go lower).
class ImageZoom {
public:
    static constexpr double kMinimum = 0.1;
    static constexpr double kMaximum = 10.0;
    static constexpr double kStep = 0.25;

    double zoom() const { return m_zoom; }
    double baseZoom() const { return m_baseZoom; }
    bool initialFitDone() const { return m_initialFitDone; }

    // The fit of the first showing; later calls change nothing.
    void fitOnce(const QSizeF& image, const QSizeF& pane);
    void zoomOut();
    void zoomIn();
    void actualSize();
    // A running gesture: `magnification` relative to where it started.
    void gestureChanged(double magnification);
    void gestureEnded();

    // "50%": the scale in whole percent, the fraction cut off.
    QString percentText() const;

private:
    double m_zoom = 1;
    double m_baseZoom = 1;
    bool m_initialFitDone = false;
};
