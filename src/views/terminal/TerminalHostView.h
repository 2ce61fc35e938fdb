#pragma once

#include "IMETerminalView.h"
#include "PaneID.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class SessionProcesses;

// Shows the terminal of one session inside a pane. The terminals belong to the process manager and
// are never recreated: a host borrows the one it shows, making it its child, and keeps it (hidden)
// when it shows another session, until another host takes it. Of the hosts of one pane only the
// newest, the live one, moves terminals; an older one that still exists changes nothing.
class TerminalHostView : public QWidget {
    Q_OBJECT
public:
    // The gap between the host's edges and the terminal it shows.
    static constexpr int kHorizontalInset = 4;
    static constexpr int kVerticalInset = 2;

    // The new host becomes the live host of its pane.
    explicit TerminalHostView(PaneID paneId, QWidget* parent = nullptr);
    // Hands back every terminal it holds, so that none ends with the host.
    ~TerminalHostView() override;

    PaneID paneId() const { return m_paneId; }
    bool isLive() const;
    // Removes the host's pane entry only when it names this host.
    static void unregisterLiveHost(TerminalHostView* host);

    void configure(SessionProcesses* processes);
    // Called when a mouse button goes down anywhere inside the host.
    void setOnMouseDown(std::function<void()> onMouseDown) { m_onMouseDown = std::move(onMouseDown); }

    // Shows the session's terminal (only the background when it has none, or for no session) and
    // gives it the keyboard on the next turn of the event loop unless a dialog is open.
    void showTerminal(const std::optional<QUuid>& sessionId);

    std::optional<QUuid> currentSessionId() const { return m_currentSessionId; }
    IMETerminalView* currentTerminalView() const { return m_currentTerminalView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The terminals the host holds, shown or not.
    QList<IMETerminalView*> terminals() const;
    IMETerminalView* terminalFor(const std::optional<QUuid>& sessionId) const;
    void adopt(IMETerminalView* terminal);
    QRect terminalGeometry() const;
    bool acceptsDrag(const QDropEvent* event) const;

    const PaneID m_paneId;
    std::optional<QUuid> m_currentSessionId;
    QPointer<IMETerminalView> m_currentTerminalView;
    QPointer<SessionProcesses> m_processes;
    std::function<void()> m_onMouseDown;
};
