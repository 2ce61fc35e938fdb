#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

// How the org chart's plane lies in its view: a canvas point p is drawn at p × scale + offset.
struct OrgChartViewport {
    static constexpr double kMinimumScale = 0.2;
    static constexpr double kMaximumScale = 3.0;
    static constexpr double kGridSpacing = 20;

    QPointF offset;
    double scale = 1.0;

    QPointF toView(const QPointF& canvas) const { return canvas * scale + offset; }
    QPointF toCanvas(const QPointF& view) const { return (view - offset) / scale; }

    // The viewport zoomed to `scale` × `factor` (kept within the limits) so that the canvas point
    // under `anchor`, a view point, stays where it is.
    OrgChartViewport zoomed(double factor, const QPointF& anchor) const;
    // The viewport that shows the cards centred on these centres in a view of `size`, at 0.8 of the
    // view at most and between 0.3 and 1.0 of their size. Unchanged without centres.
    OrgChartViewport fitted(const QList<QPointF>& cardCentres, const QSizeF& size) const;

    // The dot grid: the distance between dots in the view (no grid at 4 or less) and the first dot.
    double gridSpacing() const { return kGridSpacing * scale; }
    bool showsGrid() const { return gridSpacing() > 4; }
    QPointF firstGridPoint() const;
};
