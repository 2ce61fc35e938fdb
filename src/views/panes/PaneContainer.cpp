/*
 * Stacks a pane's view under an overlay, connects the tab strip's requests to the store's objects
 * and takes tabs dropped from the other pane. The source pane recorded in the store gates every
 * step of a drag; the dragged text is read as an id only at the drop. The drop then finds whether
 * a session or a file has that id and asks navigation to move it. The overlay draws from the
 * store's state and the container's drop flag, and has to be told when either changes.
 */
#include "panes/PaneContainer.h"

#include "panes/PaneTabStrip.h"

#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "controls/MouseDownMonitor.h"
#include "panes/PaneTabDrag.h"
#include "panes/TerminalTabView.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws the active-pane outline and the drop highlight over the pane without taking any click.
class PaneOverlay : public QWidget {
public:
    // The drop flag is kept as a reference to the container's own field, so the overlay reads its
    // current value but gets no notice of a change; follow() must be called after each one.
    PaneOverlay(const PanesState& panes, PaneID paneId, const bool& isDropTarget, QWidget* parent)
        : QWidget(parent), m_panes(panes), m_paneId(paneId), m_isDropTarget(isDropTarget)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Shown only while it draws something: over the pane, it would otherwise be painted again with
    // every change of the terminal under it, which is every frame of a session's output.
    void follow()
    {
        setVisible(isOutlined() || m_isDropTarget);
        // The overlay may already be visible, for example when a highlight joins the outline, and
        // setVisible alone would then repaint nothing.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor accent = palette().color(QPalette::Highlight);
        if (isOutlined()) {
            QColor border = accent;
            border.setAlphaF(0.5);
            painter.setPen(QPen(border, 1));
            // The half-pixel inset puts the centre of the one-pixel line in the middle of a pixel
            // row, so antialiasing does not blur it and no half of it falls outside the widget.
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (m_isDropTarget) {
            QPainterPath highlight;
            // The two-pixel pen reaches one pixel to each side of this path, so the border covers
            // pixels 1 to 3 from the edge and is not clipped.
            highlight.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
            QColor fill = accent;
            fill.setAlphaF(0.08);
            painter.fillPath(highlight, fill);
            painter.setPen(QPen(accent, 2));
            painter.drawPath(highlight);
        }
    }

private:
    // A single pane gets no outline even though it is active, as there is no other to tell it
    // from.
    bool isOutlined() const { return m_panes.secondaryPane() && m_panes.activePaneId() == m_paneId; }

    const PanesState& m_panes;
    const PaneID m_paneId;
    const bool& m_isDropTarget;
};

}  // namespace

PaneContainer::PaneContainer(const Store& store, PaneID paneId, QWidget* parent)
    : QWidget(parent), m_store(store), m_paneId(paneId)
{
    m_paneView = new TerminalTabView(store, paneId, this);
    auto* strip = new PaneTabStrip({store.sessionTabs, store.sessionProcesses, store.fileTabs, store.panes,
                                    store.navigation, store.sessionActions, store.launcher, store.files},
                                   paneId);
    m_paneView->setTabStrip(strip);
    connect(strip, &PaneTabStrip::renameSessionRequested, &store.sessionActions, &SessionActions::renameSession);
    connect(strip, &PaneTabStrip::resumeSessionRequested, &store.launcher, &SessionLauncher::resumeSession);
    SessionLauncher& launcher = store.launcher;
    // The lambda refers to the launcher itself and not to `store`, a constructor parameter that
    // may be gone when the signal arrives. With the launcher as context, the connection ends when
    // the launcher is destroyed.
    connect(strip, &PaneTabStrip::duplicateSessionRequested, &launcher,
            [&launcher](const QUuid& id, std::optional<CLIProviderType> provider) {
                launcher.duplicateSession(id, provider);
            });
    connect(strip, &PaneTabStrip::closeAgentEditorRequested, &store.navigation, &Navigation::closeAgentEditor);
    connect(strip, &PaneTabStrip::closeSkillEditorRequested, &store.navigation, &Navigation::closeSkillEditor);
    connect(strip, &PaneTabStrip::closeScheduleEditorRequested, &store.navigation, &Navigation::closeScheduleEditor);
    auto* overlay = new PaneOverlay(store.panes, paneId, m_isDropTarget, this);
    m_overlay = overlay;
    // The overlay must stay above the view, or the terminal would cover the outline and the
    // highlight.
    m_overlay->raise();
    // Sets the first visibility, since no signal has arrived yet.
    overlay->follow();
    setAcceptDrops(true);
    MouseDownMonitor::install(this, [this] { m_paneView->activatePane(); });
    // The outline depends on both the split and the active pane, so a change of either has to
    // refresh it.
    for (auto changed : {&PanesState::activePaneIdChanged, &PanesState::secondaryPaneChanged})
        connect(&store.panes, changed, overlay, &PaneOverlay::follow);
}

void PaneContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no layout here: both children are given the full pane on every resize.
    m_paneView->setGeometry(rect());
    m_overlay->setGeometry(rect());
}

bool PaneContainer::acceptsDrag(const QDropEvent* event) const
{
    const std::optional<PaneID> source = m_store.panes.draggingTabSourcePane();
    // Text dragged from elsewhere is refused while no source pane is recorded, and so is a tab
    // dragged over its own pane. Whether the text is an id is not checked here.
    return m_store.panes.secondaryPane() && source && *source != m_paneId && event->mimeData()
        && event->mimeData()->hasText();
}

void PaneContainer::setDropTarget(bool isTarget)
{
    if (m_isDropTarget == isTarget)
        return;
    m_isDropTarget = isTarget;
    // The cast holds because the constructor stores nothing but a PaneOverlay in this field; the
    // header cannot name that type, which is local to this source.
    static_cast<PaneOverlay*>(m_overlay)->follow();
}

void PaneContainer::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    setDropTarget(true);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PaneContainer::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PaneContainer::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(false);
}

void PaneContainer::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, before the check,
    // and a refused drop clears it too.
    setDropTarget(false);
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const std::optional<QUuid> tabId = PaneTabDrag::tabId(event->mimeData());
    // This must come after acceptsDrag, which reads the source pane and would refuse the drop if
    // it were already cleared.
    m_store.panes.setDraggingTabSourcePane(std::nullopt);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Text that names no tab of the other pane is accepted and changes nothing.
    if (!tabId)
        return;
    // Sessions are asked first, and a match ends the handler, so the file tabs are searched only
    // for an id that no session has.
    if (const std::optional<PaneID> sessionPane = m_store.sessionTabs.paneOwningSession(*tabId)) {
        if (*sessionPane != m_paneId)
            m_store.navigation.moveSession(*tabId, m_paneId);
        return;
    }
    if (const std::optional<PaneID> filePane = m_store.fileTabs.paneOwningFile(*tabId)) {
        if (*filePane != m_paneId)
            m_store.navigation.moveOpenFile(*tabId, m_paneId);
    }
}
