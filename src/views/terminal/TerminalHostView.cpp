/*
 * Moves session terminals between the panes' host widgets by reparenting them. The constructor
 * enters the host in a map shared by all hosts, and showTerminal() acts only while that entry
 * still names it. Terminals taken over stay children, hidden or shown, so terminals() reads them
 * from the child list, and the destructor detaches them before QWidget deletes its children. Drags
 * are answered for the terminal currently shown.
 */
#include "TerminalHostView.h"

#include "SessionProcesses.h"
#include "IMETerminalView.h"
#include "TerminalLibrary.h"
#include "controls/MouseDownMonitor.h"
#include "TerminalThemeColor.h"
#include "files/FileDragSession.h"
#include "theme/ThemedBackground.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <map>

namespace {

// The live host of each pane: the most recently created one that still exists. GUI thread only.
std::map<PaneID, QPointer<TerminalHostView>>& liveHosts()
{
    static std::map<PaneID, QPointer<TerminalHostView>> hosts;
    return hosts;
}

}  // namespace

TerminalHostView::TerminalHostView(PaneID paneId, QWidget* parent) : QWidget(parent), m_paneId(paneId)
{
    liveHosts()[paneId] = this;
    ThemedBackground::install(this, [](const QPalette&) { return TerminalThemeColor::background(); });
    setAcceptDrops(true);
    MouseDownMonitor::install(this, [this] {
        // Checked at each press, so a replaced host stays silent and a callback set later still
        // works.
        if (isLive() && m_onMouseDown)
            m_onMouseDown();
    });
}

TerminalHostView::~TerminalHostView()
{
    unregisterLiveHost(this);
    // The terminals stay the process manager's: none may end with the host.
    for (IMETerminalView* terminal : terminals())
        terminal->detachFromWindow();
}

bool TerminalHostView::isLive() const
{
    const auto entry = liveHosts().find(m_paneId);
    return entry != liveHosts().end() && entry->second == this;
}

void TerminalHostView::unregisterLiveHost(TerminalHostView* host)
{
    const auto entry = liveHosts().find(host->m_paneId);
    if (entry != liveHosts().end() && entry->second == host)
        liveHosts().erase(entry);
}

void TerminalHostView::configure(SessionProcesses* processes)
{
    m_processes = processes;
}

void TerminalHostView::showTerminal(const std::optional<QUuid>& sessionId)
{
    // A host that a newer one of its pane replaced never takes a terminal away from it.
    if (!isLive())
        return;
    IMETerminalView* terminal = terminalFor(sessionId);
    // All of these must hold to skip the work: another host may have taken the terminal since, or
    // it may be hidden here, and then it has to be placed or shown again.
    if (sessionId == m_currentSessionId && terminal && m_currentTerminalView == terminal
        && terminal->parentWidget() == this && !terminal->isHidden())
        return;
    // A terminal now under another host is left alone; hiding it would blank that host.
    if (m_currentTerminalView && m_currentTerminalView->parentWidget() == this)
        m_currentTerminalView->hide();
    m_currentSessionId = sessionId;
    if (!terminal) {
        m_currentTerminalView = nullptr;
        return;
    }
    if (terminal->parentWidget() != this)
        adopt(terminal);
    // setParent() hides a widget, so a terminal just adopted needs this as much as one hidden
    // earlier.
    terminal->show();
    m_currentTerminalView = terminal;

    // Focus only once the terminal is in place; never from under an open dialog.
    QTimer::singleShot(0, terminal, [host = QPointer<TerminalHostView>(this), terminal] {
        if (host && host->window() && !QApplication::activeModalWidget())
            terminal->setFocus(Qt::OtherFocusReason);
    });
}

QList<IMETerminalView*> TerminalHostView::terminals() const
{
    QList<IMETerminalView*> found;
    for (QObject* child : children()) {
        if (IMETerminalView* terminal = TerminalLibrary::terminalOf(child))
            found.append(terminal);
    }
    return found;
}

IMETerminalView* TerminalHostView::terminalFor(const std::optional<QUuid>& sessionId) const
{
    // m_processes is null before configure() and again once the process manager is destroyed.
    if (!sessionId || !m_processes)
        return nullptr;
    SessionTerminal* terminal = m_processes->terminal(*sessionId);
    return terminal ? TerminalLibrary::terminalOf(terminal->lifetimeObject()) : nullptr;
}

void TerminalHostView::adopt(IMETerminalView* terminal)
{
    terminal->setParent(this);
    terminal->setGeometry(terminalGeometry());
}

QRect TerminalHostView::terminalGeometry() const
{
    // A host of 800 by 600 gives a terminal at (4, 2) sized 792 by 596.
    return rect().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
}

void TerminalHostView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hidden terminals are resized too, because showTerminal() sets no geometry for one that is
    // already a child.
    for (IMETerminalView* terminal : terminals())
        terminal->setGeometry(terminalGeometry());
}

bool TerminalHostView::acceptsDrag(const QDropEvent* event) const
{
    return m_currentTerminalView && m_currentTerminalView->parentWidget() == this
        && IMETerminalView::offersFiles(event);
}

void TerminalHostView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TerminalHostView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TerminalHostView::dropEvent(QDropEvent* event)
{
    // acceptsDrag() has to come first: it also establishes that the terminal pointer is not null.
    if (acceptsDrag(event) && m_currentTerminalView->performDragOperation(event)) {
        // Reporting a copy keeps the drag source from treating the drop as a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
