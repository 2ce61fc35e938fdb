#pragma once

#include "AgentProcess.h"
#include "AgentProcessStatus.h"
#include "CLIPathResolver.h"
#include "SessionTerminal.h"
#include "TerminalPalette.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

// Owns every terminal session of the application: for each session (keyed by the session id its
// launcher created, never by a record's own id) the live record of its child, its terminal and the
// bookkeeping of its turns. One manager lives for the whole run; it is used on the GUI thread only,
// and every change of its state is announced by the signal named after the field.
class AgentProcessManager : public QObject {
    Q_OBJECT
public:
    // Seconds of output silence that end a turn; the longer one for sessions that report hooks.
    static constexpr double idleThreshold = 2.5;
    static constexpr double hookFallbackIdleThreshold = 30.0;

    explicit AgentProcessManager(QObject* parent = nullptr);
    ~AgentProcessManager() override;

    // The record of every session, by session id.
    const QHash<QUuid, AgentProcess*>& processes() const { return m_processes; }
    AgentProcess* process(const QUuid& sessionId) const { return m_processes.value(sessionId); }
    // The record's status; stopped without an exit status for a session the manager does not know.
    AgentProcessStatus status(const QUuid& sessionId) const;
    // Stores `process` under the session id, replacing (and deleting) any record there; the manager
    // owns it from now on.
    void registerProcess(const QUuid& sessionId, AgentProcess* process);

    // The terminal of a session, or none (also once a window that showed it has ended it).
    SessionTerminal* terminalView(const QUuid& sessionId) const;
    QList<QUuid> terminalViewSessionIds() const;
    // Stores the session's terminal, replacing (and deleting) any terminal there; the manager owns it.
    void setTerminalView(const QUuid& sessionId, SessionTerminal* terminal);

    // When each session last sent output.
    const QHash<QUuid, QDateTime>& lastDataReceived() const { return m_lastDataReceived; }
    // Sessions whose submitted prompt has not yet ended its turn.
    const QHash<QUuid, bool>& expectingResponse() const { return m_expectingResponse; }
    // When each session's current turn started; the session list sorts by it.
    const QHash<QUuid, QDateTime>& lastInteraction() const { return m_lastInteraction; }
    // The last prompt typed into each session.
    const QHash<QUuid, QString>& lastUserPrompt() const { return m_lastUserPrompt; }
    // Sessions from which a status hook has arrived.
    const QSet<QUuid>& hookReportedSessions() const { return m_hookReportedSessions; }

    // The sessions whose terminal a pane shows; only the central store sets it.
    const QSet<QUuid>& viewingSessionIds() const { return m_viewingSessionIds; }
    void setViewingSessionIds(const QSet<QUuid>& sessionIds);

    // The one tool lookup of the run: the launchers use it, and the central store hands it to the memory
    // extractor and the cloud-trigger service so that all share its cache of found tools.
    CLIPathResolver& cliPathResolver() { return m_cliPathResolver; }

    // The 16 indexed colours of the "claude" theme (its whites stay dark) and the usual xterm ones.
    static const TerminalPalette& claudeAnsiPalette();
    static const TerminalPalette& defaultAnsiPalette();
    // The claude palette while the claude theme is on (AppearanceSettings::isClaudeTheme()), else
    // the default one: for new terminals and for updateTheme().
    static const TerminalPalette& currentAnsiPalette();
    // Gives every open terminal the current theme colours and palette. Font, cursor and scroll-back
    // stay as they were when each terminal was created.
    void updateTheme();

    // Installed by the central store; called on the GUI thread only when set.
    // A session's child ended: the session id, its terminal's whole text at that moment (none when
    // unreadable) and the record's agent id.
    std::function<void(const QUuid& sessionId, const std::optional<QString>& terminalText,
                       const std::optional<QUuid>& agentId)>
        onSessionTerminated;
    std::function<void(const QUuid& sessionId, const QString& resumeId)> onResumeIdDetected;
    // A turn ended with this status.
    std::function<void(const QUuid& sessionId, const AgentProcessStatus& status)> onStatusChanged;
    // A link was opened in a session's terminal; true when the store handled it itself.
    std::function<bool(const QUuid& sessionId, const QString& link)> onOpenLinkRequested;

signals:
    void processesChanged();
    void terminalViewsChanged();
    void lastDataReceivedChanged();
    void expectingResponseChanged();
    void lastInteractionChanged();
    void lastUserPromptChanged();
    void hookReportedSessionsChanged();
    void viewingSessionIdsChanged();

private:
    struct TerminalEntry {
        SessionTerminal* terminal = nullptr;
        QPointer<QObject> lifetime;
    };

    QHash<QUuid, AgentProcess*> m_processes;
    QHash<QUuid, TerminalEntry> m_terminalViews;
    QHash<QUuid, QDateTime> m_lastDataReceived;
    QHash<QUuid, bool> m_expectingResponse;
    QHash<QUuid, QDateTime> m_lastInteraction;
    QHash<QUuid, QString> m_lastUserPrompt;
    QSet<QUuid> m_viewingSessionIds;
    QSet<QUuid> m_hookReportedSessions;
    CLIPathResolver m_cliPathResolver;
};
