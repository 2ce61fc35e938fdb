#pragma once

#include "OrgChartViewport.h"

#include <QPointF>
#include <QUuid>
#include <QWidget>

#include <optional>

class Catalogues;
class Navigation;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class OrgChartAlerts;
class OrgChartModel;
struct OrgChartEdge;
struct OrgChartNode;

// The org chart's drawing surface: a dot grid, the relation edges, the connection being dragged and
// one card per agent, on a plane that pans (drag on empty canvas, the wheel) and zooms (Ctrl+wheel,
// zoomIn()/zoomOut()). A card is selected by a click, started by a double click and moved by a
// drag; a drag from a card's port onto another card proposes a relation. The cards and edges belong
// to the model; the agents and what is done to them belong to the store.
class OrgChartCanvas : public QWidget {
    Q_OBJECT

public:
    OrgChartCanvas(OrgChartModel& model, SessionProcesses& processes, SessionActions& sessionActions,
                   Catalogues& catalogues, Navigation& navigation, SessionLauncher& launcher, QWidget* parent = nullptr);

    const OrgChartViewport& viewport() const { return m_viewport; }
    void setViewport(const OrgChartViewport& viewport);
    void zoomIn();
    void zoomOut();
    OrgChartAlerts& alerts() const { return *m_alerts; }

    // What a click at a view point hits, for tests and menus.
    const OrgChartNode* cardAt(const QPointF& viewPoint) const;
    const OrgChartEdge* edgeAt(const QPointF& viewPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Gesture { None, Pending, Pan, CardDrag, PortDrag };

    void paintGrid(QPainter& painter) const;
    void paintEdges(QPainter& painter) const;
    void paintConnection(QPainter& painter) const;
    void paintCards(QPainter& painter, const QRectF& visibleCanvas) const;
    // Fits and centres the cards once per showing, as soon as there are cards.
    void centreContentOnce();
    void select(const OrgChartNode& node);
    void start(const OrgChartNode& node);
    void requestDeletion(const OrgChartNode& node);
    void dropConnection(const QPointF& viewPoint);
    const OrgChartNode* portAt(const QPointF& viewPoint) const;

    SessionProcesses& m_processes;
    SessionActions& m_sessionActions;
    Catalogues& m_catalogues;
    Navigation& m_navigation;
    SessionLauncher& m_launcher;
    OrgChartModel& m_model;
    OrgChartAlerts* m_alerts;
    OrgChartViewport m_viewport;
    bool m_hasCentredOnce = false;
    int m_shownCardCount = 0;

    Gesture m_gesture = Gesture::None;
    // Where the press was, and what it was on.
    QPointF m_pressPoint;
    std::optional<QUuid> m_pressedCard;
    bool m_pressedPort = false;
    QPointF m_dragStartCentre;
    QPointF m_panStartOffset;
};
