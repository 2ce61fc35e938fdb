/*
 * Turns mouse and wheel input into viewport changes and calls on the shared model, and repaints
 * when the model or the session processes report a change. A left press records its point and
 * target, the moves after it settle which gesture it is, and the release ends it, so those three
 * handlers form one state machine around m_gesture. Pointer positions arrive in view pixels and go
 * through the viewport's toCanvas() before they are compared with cards and edges. Selecting,
 * starting and deleting use a card's agent as a key and look up the current one in the catalogues,
 * so a vanished agent is skipped.
 */
#include "OrgChartCanvas.h"

#include "SessionProcesses.h"
#include "AgentRelationProposal.h"
#include "OrgChartAlerts.h"
#include "OrgChartCardGeometry.h"
#include "OrgChartCardPainter.h"
#include "OrgChartEdgePaths.h"
#include "OrgChartModel.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QContextMenuEvent>
#include <QLineF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// A press becomes a drag (a pan, a card move or a connection) once the pointer has moved this far.
constexpr double kDragDistance = 10;
// In canvas units, 10 to each side of the line. The band shrinks with the zoom: at scale 0.5 it is
// 10 view pixels wide.
constexpr double kEdgeHitWidth = 20;
constexpr double kZoomStep = 1.25;

QPen edgePen(const OrgChartEdge& edge, const QPalette& palette)
{
    QColor colour;
    QVector<qreal> dashes;
    // Cross-project is tested first, so an edge with both flags is drawn red rather than orange.
    if (edge.isCrossProject) {
        colour = SystemColors::color(SystemColors::Red);
        colour.setAlphaF(0.7);
        dashes = {4, 2};
    } else if (edge.isCrossScope) {
        colour = SystemColors::color(SystemColors::Orange);
        colour.setAlphaF(0.7);
        dashes = {4, 2};
    } else {
        colour = AppColors::color(AppColors::AppSecondary, palette);
        // Scales the alpha the theme colour already has instead of replacing it: 0.5 would become
        // 0.3.
        colour.setAlphaF(colour.alphaF() * 0.6);
    }
    QPen pen(colour, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths: 8 and 4 units at width 2.
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

}  // namespace

OrgChartCanvas::OrgChartCanvas(OrgChartModel& model, SessionProcesses& processes, SessionActions& sessionActions,
                               Catalogues& catalogues, Navigation& navigation, SessionLauncher& launcher,
                               QWidget* parent)
    : QWidget(parent),
      m_processes(processes),
      m_sessionActions(sessionActions),
      m_catalogues(catalogues),
      m_navigation(navigation),
      m_launcher(launcher),
      m_model(model),
      m_alerts(new OrgChartAlerts(catalogues, this))
{
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    // Tells Qt not to clear the background, so paintEvent() has to fill the whole surface before
    // drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const auto repaint = [this] { update(); };
    // A refit is tried when the number of cards changes. Moving a card leaves the count as it was,
    // so the view stays still under the pointer and the canvas is just repainted.
    connect(&m_model, &OrgChartModel::nodesChanged, this, [this] {
        if (m_model.nodes().size() != m_shownCardCount) {
            m_shownCardCount = int(m_model.nodes().size());
            centreContentOnce();
        }
        update();
    });
    connect(&m_model, &OrgChartModel::edgesChanged, this, repaint);
    connect(&m_model, &OrgChartModel::selectionChanged, this, repaint);
    connect(&m_model, &OrgChartModel::dragConnectionChanged, this, repaint);
    // A card's status is fetched while painting and not stored in the node, so a process change
    // needs a repaint but no model update.
    connect(&m_processes, &SessionProcesses::processesChanged, this, repaint);
    m_shownCardCount = int(m_model.nodes().size());
}

void OrgChartCanvas::setViewport(const OrgChartViewport& viewport)
{
    m_viewport = viewport;
    update();
}

void OrgChartCanvas::zoomIn()
{
    // Zooms about the middle of the widget, so what is centred stays centred. zoomOut() uses the
    // inverse factor, and 1.25 × 0.8 = 1 brings the scale back.
    setViewport(m_viewport.zoomed(kZoomStep, QPointF(width() / 2.0, height() / 2.0)));
}

void OrgChartCanvas::zoomOut()
{
    setViewport(m_viewport.zoomed(1 / kZoomStep, QPointF(width() / 2.0, height() / 2.0)));
}

// The result points into the model's list, so use it before the nodes change; anything that
// outlives the call should keep the id or a copy.
const OrgChartNode* OrgChartCanvas::cardAt(const QPointF& viewPoint) const
{
    const QPointF point = m_viewport.toCanvas(viewPoint);
    for (const OrgChartNode& node : m_model.nodes()) {
        if (OrgChartCardGeometry::cardHit(node.position, point))
            return &node;
    }
    return nullptr;
}

const OrgChartNode* OrgChartCanvas::portAt(const QPointF& viewPoint) const
{
    const QPointF point = m_viewport.toCanvas(viewPoint);
    for (const OrgChartNode& node : m_model.nodes()) {
        if (OrgChartCardGeometry::portHit(node.position, point))
            return &node;
    }
    return nullptr;
}

const OrgChartEdge* OrgChartCanvas::edgeAt(const QPointF& viewPoint) const
{
    const QPointF point = m_viewport.toCanvas(viewPoint);
    for (const OrgChartEdge& edge : m_model.edges()) {
        // The hit shape is rebuilt from the current end points for each edge tested, so it follows
        // moved cards without a cache to refresh.
        if (OrgChartEdgePaths::hitArea(m_model.sourcePoint(edge), m_model.targetPoint(edge), kEdgeHitWidth).contains(point))
            return &edge;
    }
    return nullptr;
}

void OrgChartCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::themedSurface(palette()));
    // The grid works in view pixels, so it is drawn before the painter takes on the viewport's
    // offset and scale. Everything after the transform is in canvas units.
    paintGrid(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_viewport.offset);
    painter.scale(m_viewport.scale, m_viewport.scale);
    // QRect's bottomRight() is the last pixel inside, hence the extra (1, 1) to reach the true
    // outer edge; without it a card in the last row or column could be culled.
    const QRectF visibleCanvas(m_viewport.toCanvas(event->rect().topLeft()),
                               m_viewport.toCanvas(event->rect().bottomRight() + QPoint(1, 1)));
    // Later layers cover earlier ones: cards lie over the edges and over the line being dragged.
    paintEdges(painter);
    paintConnection(painter);
    paintCards(painter, visibleCanvas);
}

void OrgChartCanvas::paintGrid(QPainter& painter) const
{
    if (!m_viewport.showsGrid())
        return;
    const double spacing = m_viewport.gridSpacing();
    // Dots shrink with the zoom but stay at least one pixel across: 1.5 × 0.5 = 0.75 becomes 1.
    const double diameter = std::max(1.5 * m_viewport.scale, 1.0);
    QColor dot = AppColors::color(AppColors::AppSecondary, palette());
    dot.setAlphaF(dot.alphaF() * 0.35);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    const QPointF first = m_viewport.firstGridPoint();
    for (double x = first.x(); x < width(); x += spacing) {
        for (double y = first.y(); y < height(); y += spacing)
            painter.drawEllipse(QPointF(x, y), diameter / 2, diameter / 2);
    }
    painter.restore();
}

void OrgChartCanvas::paintEdges(QPainter& painter) const
{
    painter.setBrush(Qt::NoBrush);
    for (const OrgChartEdge& edge : m_model.edges()) {
        painter.setPen(edgePen(edge, palette()));
        painter.drawPath(OrgChartEdgePaths::edge(m_model.sourcePoint(edge), m_model.targetPoint(edge)));
    }
}

void OrgChartCanvas::paintConnection(QPainter& painter) const
{
    const std::optional<OrgChartDragConnection>& connection = m_model.dragConnection();
    if (!connection)
        return;
    // The drag is stored by node id, so the source can have left the model during the drag; then
    // nothing is drawn.
    const OrgChartNode* source = m_model.node(connection->sourceNodeId);
    if (!source)
        return;
    const QColor accent = palette().color(QPalette::Highlight);
    QPen line(accent, 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    line.setDashPattern({3, 2});
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(OrgChartEdgePaths::dragLine(source->bottomCentre(), connection->currentPoint));
    const OrgChartNode* target = m_model.nodeAt(connection->currentPoint);
    // The source card lies under the pointer as a drag starts, and it gets no drop highlight
    // because a card is no target for itself.
    if (target && target->id != source->id) {
        painter.setPen(QPen(accent, 3));
        painter.drawRoundedRect(OrgChartCardGeometry::dropHighlightRect(target->position), 8, 8);
    }
}

void OrgChartCanvas::paintCards(QPainter& painter, const QRectF& visibleCanvas) const
{
    const std::optional<OrgChartDragConnection>& connection = m_model.dragConnection();
    for (const OrgChartNode& node : m_model.nodes()) {
        // Tests the painted area rather than the card's body, so a card whose port or shadow alone
        // is in view is still drawn.
        if (!visibleCanvas.intersects(OrgChartCardGeometry::paintedRect(node.position)))
            continue;
        OrgChartCardPainter::Look look;
        look.selected = m_model.selectedNodeId() == node.id;
        look.portActive = connection && connection->sourceNodeId == node.id;
        look.status = m_sessionActions.bestStatus(node.agentId);
        OrgChartCardPainter::paint(painter, node, look, palette());
    }
}

void OrgChartCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The pressed card is remembered by id, not by pointer, because the model may replace its
    // nodes between the press and the next move.
    m_pressPoint = event->localPos();
    m_pressedCard.reset();
    m_pressedPort = false;
    // The port goes first because its hit circle overlaps the lower part of the card; tested the
    // other way round, presses there would move the card instead of starting a connection.
    if (const OrgChartNode* port = portAt(m_pressPoint)) {
        m_pressedCard = port->id;
        m_pressedPort = true;
    } else if (const OrgChartNode* card = cardAt(m_pressPoint)) {
        m_pressedCard = card->id;
    }
    m_gesture = Gesture::Pending;
}

void OrgChartCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->localPos();
    if (m_gesture == Gesture::Pending) {
        // Below the threshold the press may still turn out to be a click, so nothing moves yet.
        // The event that crosses it chooses the gesture and then falls through to the switch,
        // which applies the full distance from the press at once.
        if (QLineF(m_pressPoint, point).length() < kDragDistance)
            return;
        // A card that was removed since the press gives null here, and the drag becomes a pan.
        const OrgChartNode* pressed = m_pressedCard ? m_model.node(*m_pressedCard) : nullptr;
        if (pressed && m_pressedPort) {
            m_gesture = Gesture::PortDrag;
            if (!m_model.dragConnection())
                m_model.beginConnection(pressed->id);
        } else if (pressed) {
            m_gesture = Gesture::CardDrag;
            m_dragStartCentre = pressed->position;
        } else {
            m_gesture = Gesture::Pan;
            m_panStartOffset = m_viewport.offset;
        }
    }
    const QPointF moved = point - m_pressPoint;
    switch (m_gesture) {
    case Gesture::PortDrag:
        m_model.setDragPoint(m_viewport.toCanvas(point));
        break;
    case Gesture::CardDrag:
        // The new position is computed from the drag's start, not from the last move, so rounding
        // doesn't add up. The distance is in view pixels and is divided by the scale: 30 pixels at
        // scale 2 move the card 15 units.
        m_model.moveNode(*m_pressedCard, m_dragStartCentre + moved / m_viewport.scale);
        break;
    case Gesture::Pan:
        // The offset is in view pixels, so the pointer's distance is added without scaling.
        m_viewport.offset = m_panStartOffset + moved;
        update();
        break;
    case Gesture::None:
    case Gesture::Pending:
        break;
    }
}

void OrgChartCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The state is cleared before acting, so the canvas is already idle when the drop or the
    // selection calls into other objects. Card moves and pans were applied along the way and need
    // nothing more here.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    if (gesture == Gesture::PortDrag) {
        // A gesture still pending never crossed the drag distance, so it was a click. On a port or
        // on empty canvas a click does nothing and the selection stays.
        dropConnection(event->localPos());
    } else if (gesture == Gesture::Pending && m_pressedCard && !m_pressedPort) {
        if (const OrgChartNode* node = m_model.node(*m_pressedCard))
            select(*node);
    }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so the
// gesture stays None and the second release does nothing. The first click has already selected the
// card.
void OrgChartCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const OrgChartNode* node = cardAt(event->localPos()))
        start(*node);
}

void OrgChartCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint steps = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A usual wheel notch is 120, giving one zoom step: 120 scales by 1.25, -120 by 0.8, and a
        // finer 60 by about 1.12. The point under the pointer is the anchor.
        setViewport(m_viewport.zoomed(std::pow(kZoomStep, steps.y() / 120.0), event->position()));
    } else {
        // Touchpads may report exact pixels, which are used as they are. Otherwise half the angle
        // is taken, so a notch of 120 scrolls 60 pixels.
        QPointF scroll = event->pixelDelta().isNull() ? QPointF(steps) / 2 : QPointF(event->pixelDelta());
        // Shift swaps the axes, which lets a vertical wheel scroll sideways.
        if (event->modifiers() & Qt::ShiftModifier)
            scroll = QPointF(scroll.y(), scroll.x());
        m_viewport.offset += scroll;
        update();
    }
    event->accept();
}

void OrgChartCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (const OrgChartNode* node = cardAt(event->pos())) {
        // The actions work on copies because exec() runs an event loop in which the model can
        // change, leaving the pointer from cardAt() dangling.
        const OrgChartNode shown = *node;
        menu.addAction(QStringLiteral("Start"), this, [this, shown] { start(shown); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete Agent"), this, [this, shown] { requestDeletion(shown); });
    } else if (const OrgChartEdge* edge = edgeAt(event->pos())) {
        const OrgChartEdge shown = *edge;
        menu.addAction(QStringLiteral("Remove Relationship"), this,
                       [this, shown] { m_catalogues.removeAgentRelation(shown.parentStableId, shown.childAgentName); });
    } else {
        return;
    }
    menu.exec(event->globalPos());
}

void OrgChartCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts with a fresh fit, dropping the pan and zoom of the last one if there are
    // cards to fit.
    m_hasCentredOnce = false;
    centreContentOnce();
}

void OrgChartCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_hasCentredOnce)
        centreContentOnce();
}

void OrgChartCanvas::centreContentOnce()
{
    // Returning before the flag is set keeps the fit outstanding, so a later resize or change in
    // the card count tries again.
    if (m_model.nodes().isEmpty() || width() <= 0 || height() <= 0 || !isVisible())
        return;
    // An offset of exactly (0, 0) counts as not yet placed and may be fitted again.
    if (m_hasCentredOnce && !m_viewport.offset.isNull())
        return;
    m_hasCentredOnce = true;
    QList<QPointF> centres;
    for (const OrgChartNode& node : m_model.nodes())
        centres.append(node.position);
    setViewport(m_viewport.fitted(centres, size()));
}

void OrgChartCanvas::select(const OrgChartNode& node)
{
    // The card is highlighted even if its agent is no longer in the catalogues; then the
    // navigation is left alone.
    m_model.setSelectedNodeId(node.id);
    if (const std::optional<Agent> agent = m_catalogues.agentByStableKey(OrgChartNode::stableKey(node.agent)))
        m_navigation.selectAgent(*agent);
}

void OrgChartCanvas::start(const OrgChartNode& node)
{
    if (const std::optional<Agent> agent = m_catalogues.agentByStableKey(OrgChartNode::stableKey(node.agent)))
        m_launcher.startAgent(*agent);
}

void OrgChartCanvas::requestDeletion(const OrgChartNode& node)
{
    if (const std::optional<Agent> agent = m_catalogues.agentByStableKey(OrgChartNode::stableKey(node.agent)))
        m_alerts->confirmDeletion(*agent);
}

void OrgChartCanvas::dropConnection(const QPointF& viewPoint)
{
    // endConnection() takes no point, so the release position has to be stored first; otherwise
    // the drop would be judged by the last move event.
    m_model.setDragPoint(m_viewport.toCanvas(viewPoint));
    const std::optional<std::pair<QUuid, QUuid>> relation = m_model.endConnection();
    if (!relation)
        return;
    // The two confirmation outcomes open an alert and the relation waits for the answer. Other
    // outcomes need nothing from the canvas.
    const AgentRelationProposal proposal = m_catalogues.proposeAgentRelation(relation->first, relation->second);
    if (proposal.outcome == AgentRelationProposal::Outcome::NeedsCrossProjectConfirmation)
        m_alerts->confirmCrossProjectRelation(proposal.parent, proposal.child);
    else if (proposal.outcome == AgentRelationProposal::Outcome::NeedsCrossScopeConfirmation)
        m_alerts->confirmCrossScopeRelation(proposal.parent, proposal.child);
}
