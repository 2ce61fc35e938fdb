/*
 * Carries sessions from launch to removal, with each one's process record, terminal and
 * pseudo-terminal kept in m_sessions. A launch passes through makeTerminal, startChildOf and
 * adoptStartedSession, or is undone by discardTerminal; in between, m_launchPtys owns the
 * pseudo-terminal. Afterwards the terminal's callbacks feed the turn tracker and the resume ids,
 * mostly as tasks queued on this object's event loop. stop() marks a session stopped at once,
 * while the child's real end arrives later in handleProcessTerminated. The session and its screen
 * remain after that until removeProcess takes them out.
 */
#include "AgentProcessManager.h"

#include "Logger.h"
#include "RuntimeClock.h"
#include "SessionDiagnosticsLog.h"
#include "SessionTerminalSettings.h"
#include "SharedSettingKeys.h"
#include "TemporaryAgentsMd.h"
#include "TerminalPalette.h"
#include "TerminalTheme.h"
#include "UuidText.h"

#include <QPointer>

#include <csignal>

AgentProcessManager::AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, QObject* parent)
    : AgentProcessManager(clock, diagnostics, LoginShellPath::shared(), parent)
{
    // Observed in this constructor alone: a manager given its own login-shell path through the
    // other one does not follow the setting by itself.
    Settings::shared().observe(QLatin1String(SharedSettingKeys::terminalFontSize.name), this,
                               [this] { updateFontSize(); });
}

// Base classes are constructed before members, so SessionStarter is handed references to
// m_resumeIds and m_cliPathResolver before those objects exist. Its constructor may store them but
// must not use them.
AgentProcessManager::AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics,
                                         LoginShellPath& loginShellPath, QObject* parent)
    : QObject(parent), SessionStarter(*this, m_resumeIds, m_cliPathResolver, loginShellPath, clock, *this),
      m_cliPathResolver(loginShellPath), m_loginShellPath(loginShellPath), m_clock(clock),
      m_diagnostics(diagnostics), m_turns(m_sessions, m_viewingSessionIds, clock), m_resumeIds(m_sessions, clock)
{
    // The tracker's signals are passed on unchanged, so listeners need to know the manager alone.
    connect(&m_turns, &SessionTurnTracker::lastDataReceivedChanged, this, &AgentProcessManager::lastDataReceivedChanged);
    connect(&m_turns, &SessionTurnTracker::expectingResponseChanged, this,
            &AgentProcessManager::expectingResponseChanged);
    connect(&m_turns, &SessionTurnTracker::lastInteractionChanged, this, &AgentProcessManager::lastInteractionChanged);
    connect(&m_turns, &SessionTurnTracker::lastUserPromptChanged, this, &AgentProcessManager::lastUserPromptChanged);
    connect(&m_turns, &SessionTurnTracker::hookReportedChanged, this, &AgentProcessManager::hookReportedChanged);
    connect(&m_turns, &SessionTurnTracker::idleTimerChanged, this, &AgentProcessManager::idleTimerChanged);
    // The handler is looked up when a turn ends, not now, so one set after construction is still
    // called.
    m_turns.onTurnEnded = [this](const QUuid& sessionId, const AgentProcessStatus& status) {
        if (onStatusChanged)
            onStatusChanged(sessionId, status);
    };
    m_resumeIds.onDetected = [this](const QUuid& sessionId, const QString& resumeId) {
        if (onResumeIdDetected)
            onResumeIdDetected(sessionId, resumeId);
    };
}

// `then` may run inside this call or later from the event loop, so a caller must be ready for
// both. It runs at once when no earlier request is waiting, the PATH is known and no terminal had
// to be made just now.
void AgentProcessManager::whenLaunchPathKnown(std::function<void()> then)
{
    // The zero wait below merely asks whether the answer is there and does not block.
    std::shared_future<LoginShellPath::Answer> answer = m_loginShellPath.answer();
    // One queued before must go first, even when the PATH has arrived meanwhile.
    if (!m_launchPathWaiter.isBusy() && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // Made on this turn, the terminal leaves the child's start to the next: the queue below hands
        // `then` back from the event loop.
        if (!m_screens || !m_screens->fill()) {
            then();
            return;
        }
    }
    // The wait for the login shell blocks the worker instead of the event loop. The task returns
    // `then` as its finish and does not call it itself.
    m_launchPathWaiter.run([answer = std::move(answer), then = std::move(then)]() -> BackgroundWorker::Finish {
        answer.wait();
        return then;
    });
}

AgentProcessManager::~AgentProcessManager() = default;

const Session* AgentProcessManager::session(const QUuid& sessionId) const
{
    return m_sessions.find(sessionId);
}

// Built anew on each call, so the caller may remove sessions while going through it. Sessions
// without a process record are left out.
QHash<QUuid, AgentProcess*> AgentProcessManager::processes() const
{
    QHash<QUuid, AgentProcess*> records;
    m_sessions.forEach([&records](const QUuid& sessionId, const Session& session) {
        if (session.process())
            records.insert(sessionId, session.process());
    });
    return records;
}

AgentProcess* AgentProcessManager::process(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found ? found->process() : nullptr;
}

// A session that is unknown or has no record yet counts as stopped.
AgentProcessStatus AgentProcessManager::status(const QUuid& sessionId) const
{
    const AgentProcess* record = process(sessionId);
    return record ? record->status() : AgentProcessStatus::stopped();
}

// Announced when setProcess reports a change, so registering the same record again need not
// disturb the views.
void AgentProcessManager::registerProcess(const QUuid& sessionId, AgentProcess* process)
{
    if (m_sessions.obtain(sessionId).setProcess(process, this))
        emit processesChanged();
}

SessionTerminal* AgentProcessManager::terminalView(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found ? found->terminal() : nullptr;
}

QList<QUuid> AgentProcessManager::terminalViewSessionIds() const
{
    QList<QUuid> sessionIds;
    m_sessions.forEach([&sessionIds](const QUuid& sessionId, const Session& session) {
        if (session.terminal())
            sessionIds << sessionId;
    });
    return sessionIds;
}

// The terminal and the pseudo-terminal it shows are handed over together, and the session becomes
// the owner of the latter.
void AgentProcessManager::setTerminalView(const QUuid& sessionId, SessionTerminal* terminal,
                                          std::unique_ptr<PtyProcess> pty)
{
    if (m_sessions.obtain(sessionId).setTerminal(terminal, std::move(pty)))
        emit terminalViewsChanged();
}

std::optional<RuntimeClock::Instant> AgentProcessManager::lastDataReceived(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found ? found->turn().lastDataReceived() : std::nullopt;
}

bool AgentProcessManager::expectingResponse(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found && found->turn().expectingResponse();
}

std::optional<QDateTime> AgentProcessManager::lastInteraction(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found ? found->turn().lastInteraction() : std::nullopt;
}

// Sessions without a recorded interaction are missing from the result instead of appearing with an
// invalid time.
QHash<QUuid, QDateTime> AgentProcessManager::lastInteractions() const
{
    QHash<QUuid, QDateTime> times;
    m_sessions.forEach([&times](const QUuid& sessionId, const Session& session) {
        if (const std::optional<QDateTime> time = session.turn().lastInteraction())
            times.insert(sessionId, *time);
    });
    return times;
}

std::optional<QString> AgentProcessManager::lastUserPrompt(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found ? found->turn().lastUserPrompt() : std::nullopt;
}

bool AgentProcessManager::hookReported(const QUuid& sessionId) const
{
    const Session* found = session(sessionId);
    return found && found->turn().hookReported();
}

void AgentProcessManager::setViewingSessionIds(const QSet<QUuid>& sessionIds)
{
    if (sessionIds == m_viewingSessionIds)
        return;
    // Stored before the signal, so a listener that asks again gets the new set. An equal set ended
    // above without a signal.
    m_viewingSessionIds = sessionIds;
    emit viewingSessionIdsChanged();
}

void AgentProcessManager::updateTheme()
{
    const TerminalTheme theme = TerminalTheme::current();
    const TerminalPalette& palette = TerminalPalette::current();
    m_sessions.forEach([&theme, &palette](const QUuid&, const Session& session) {
        if (SessionTerminal* terminal = session.terminal())
            terminal->setColors(theme, palette);
    });
}

void AgentProcessManager::updateFontSize()
{
    // Read and passed through usable() once, so the open terminals all get the same size.
    const double points = TerminalFontSize::usable(Settings::shared().value(SharedSettingKeys::terminalFontSize));
    m_sessions.forEach([points](const QUuid&, const Session& session) {
        if (SessionTerminal* terminal = session.terminal())
            terminal->setFontSize(points);
    });
}

// ---- Launching

SessionTerminal* AgentProcessManager::makeTerminal(const QUuid& sessionId)
{
    // The result is null when there is no supply of screens or it yields none; the caller has to
    // treat that as a failed launch.
    SessionTerminal* terminal = m_screens ? m_screens->take() : nullptr;
    if (!terminal)
        return nullptr;

    // A terminal made ahead of time already has these; each setter leaves alone what is unchanged.
    SessionTerminalSettings::apply(*terminal);
    // The child runs on the session's own pseudo-terminal; the terminal is its screen.
    std::unique_ptr<PtyProcess> pty = ptyFactory ? ptyFactory() : std::make_unique<PtyProcess>(m_clock);
    // Attached before any child is started, so the screen is in place for the first output.
    terminal->attach(*pty);
    // Parked under the terminal's address until the launch is decided: adoptStartedSession moves
    // it into the session, discardTerminal destroys it.
    m_launchPtys[terminal] = std::move(pty);

    // Serves as the mark of this particular terminal. The exit callback carries it along, so the
    // end of an earlier terminal's child can be told from that of the current one under the same
    // session id.
    QObject* lifetime = terminal->lifetimeObject();

    // Prompts, resume lines and what output changes are handled as later tasks, after the launch has
    // returned. Output itself only has its time stamped, at once: it comes with every chunk. A link
    // needs its answer at once.
    const QPointer<AgentProcessManager> self(this);
    terminal->onDataReceived = [self, sessionId] {
        if (self)
            self->m_turns.outputReceived(sessionId);
    };
    terminal->onPromptSubmitted = [self, sessionId](const std::optional<QString>& prompt) {
        if (self)
            self->post([self, sessionId, prompt] { self->handlePromptSubmitted(sessionId, prompt); });
    };
    terminal->onResumeLineDetected = [self, sessionId] {
        if (self)
            self->post([self, sessionId] { self->m_resumeIds.readFromTerminal(sessionId); });
    };
    // Answered directly instead of being queued, because the terminal needs the result; it is
    // false when the manager is gone or no handler is set.
    terminal->onOpenLink = [self, sessionId](const QString& link) {
        return self && self->onOpenLinkRequested && self->onOpenLinkRequested(sessionId, link);
    };
    terminal->onProcessTerminated = [self, sessionId, lifetime](std::optional<int> exitCode) {
        if (self)
            self->post([self, sessionId, lifetime, exitCode] { self->handleProcessTerminated(sessionId, lifetime, exitCode); });
    };
    return terminal;
}

// Must follow makeTerminal for the same terminal and come before adoptStartedSession, which takes
// the pseudo-terminal out of m_launchPtys. After a failed start the entry stays there until
// discardTerminal.
Result<void> AgentProcessManager::startChildOf(SessionTerminal* terminal, const PtyProcess::Launch& launch)
{
    const auto made = m_launchPtys.find(terminal);
    if (made == m_launchPtys.end())
        return Failure(QStringLiteral("The terminal has no pseudo-terminal to start the program on"));
    PtyProcess::Launch sized = launch;
    // A terminal that knows its size overrides the launch's: with 24 by 80 in the launch and 40 by
    // 120 on the screen, the program starts at 40 by 120 and need not redraw. Otherwise the
    // launch's values stand.
    if (const std::optional<SessionTerminal::WindowSize> size = terminal->windowSize()) {
        sized.rows = size->rows;
        sized.columns = size->columns;
    }
    return made->second->start(sized);
}

void AgentProcessManager::discardTerminal(SessionTerminal* terminal)
{
    // The lifetime object goes first, while the pseudo-terminal the screen is attached to still
    // exists. After that `terminal` is just a key for the erase and must not be followed.
    delete terminal->lifetimeObject();
    m_launchPtys.erase(terminal);
}

int AgentProcessManager::liveSessionCount() const
{
    int live = 0;
    m_sessions.forEach([&live](const QUuid&, const Session& session) { live += session.isLive() ? 1 : 0; });
    return live;
}

// Kept for the exit: reportShellFailure asks the session whether its shell got as far as the
// command line. It is forgotten once the exit has been handled or the session is removed.
void AgentProcessManager::noteShellLaunch(const QUuid& sessionId, const QString& shell,
                                          const std::optional<LaunchReceipt>& receipt)
{
    m_sessions.obtain(sessionId).noteShellLaunch(shell, receipt);
}

// Turns a started launch into a session. An exit of a child that dies at once is queued by the
// terminal's callback, so it is handled after these steps and finds the record, the terminal and
// the exit mark in place.
void AgentProcessManager::adoptStartedSession(const QUuid& sessionId, AgentProcess* record, SessionTerminal* terminal,
                                              const QDateTime& startTime, const QString& launcherName)
{
    std::unique_ptr<PtyProcess> pty;
    if (const auto made = m_launchPtys.find(terminal); made != m_launchPtys.end()) {
        pty = std::move(made->second);
        m_launchPtys.erase(made);
    }
    // Set before the record is registered, so listeners to processesChanged already see the
    // process id. Without a pseudo-terminal it is 0, which stop() does not signal.
    record->setPid(pty ? pty->processId() : 0);
    logDiagnostics(QStringLiteral("start via %1 session=%2 pid=%3")
                       .arg(launcherName, UuidText::format(sessionId))
                       .arg(record->pid()));
    registerProcess(sessionId, record);
    setTerminalView(sessionId, terminal, std::move(pty));
    // From here on the exit of this terminal's child is the one that counts for the session; a
    // late one from a terminal it replaced is ignored.
    m_sessions.obtain(sessionId).countExitsOf(terminal->lifetimeObject());
    m_turns.sessionStarted(sessionId, record, startTime);
}

// Several sessions may hold the same folder; releaseAgentsMdFolder removes the file when the last
// of them lets go.
void AgentProcessManager::holdAgentsMd(const QUuid& sessionId, const QString& folder)
{
    m_sessions.obtain(sessionId).holdAgentsMd(folder);
}

void AgentProcessManager::post(std::function<void()> task)
{
    // Queued even when called on the manager's own thread, so the task runs after the caller has
    // returned. Qt drops it if the manager is destroyed first, which is why the posted tasks use
    // `self` without checking it again.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void AgentProcessManager::logDiagnostics(const QString& message)
{
    m_diagnostics.log(message);
}


// ---- Turns

void AgentProcessManager::handlePromptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText)
{
    m_turns.promptSubmitted(sessionId, promptText);
}

void AgentProcessManager::applyStatusHook(const QUuid& sessionId, const QString& event,
                                          const std::optional<QString>& notificationType,
                                          const std::optional<QStringList>& backgroundTasks)
{
    m_turns.applyStatusHook(sessionId, event, notificationType, backgroundTasks);
}

std::optional<QString> AgentProcessManager::getTerminalText(const QUuid& sessionId)
{
    SessionTerminal* terminal = terminalView(sessionId);
    return terminal ? terminal->terminalText() : std::nullopt;
}


// ---- Stop, exit and removal

bool AgentProcessManager::isRunning(const QUuid& sessionId) const
{
    const AgentProcess* record = process(sessionId);
    return record && !record->status().isStopped();
}

// A second stop does nothing, so the first reason is the one logged and the child is not signalled
// again.
void AgentProcessManager::stop(const QUuid& sessionId, const QString& reason)
{
    AgentProcess* record = process(sessionId);
    if (!record || record->status().isStopped())
        return;
    logDiagnostics(QStringLiteral("SIGTERM (reason: %1) session=%2 pid=%3")
                       .arg(reason, UuidText::format(sessionId))
                       .arg(record->pid()));
    // The whole group: the login shell, the tool and whatever the tool started (its node children).
    // The session signals only a child it has not reaped, so the id cannot belong to another process.
    Session& session = m_sessions.obtain(sessionId);
    // A process id of 0 means that no child was recorded. In POSIX kill(), 0 stands for the
    // caller's own process group, so it must not get as far as a signal.
    if (record->pid() > 0 && session.childId() == record->pid()) {
        session.signalChild(SIGTERM, PtyProcess::SignalTarget::ProcessGroup);
        // An interactive shell ignores SIGTERM, and the jobs it started run in process groups of their own.
        // A hang-up ends both, as when a terminal closes: the shell passes it on to its jobs. It comes a
        // moment later, so that a tool winding down on SIGTERM is not cut short.
        session.hangUpChildAfter(stopHangUpDelay, m_clock);
    }
    // Marked without waiting for the child to end. When its exit arrives, handleProcessTerminated
    // sees that it was not live, adds the exit code, replaces the stop time with that of the exit
    // and reports no shell failure.
    record->setStatus(AgentProcessStatus::stopped());
    record->setStoppedAt(m_clock.now());
    m_turns.sessionStopped(sessionId);
}

void AgentProcessManager::handleProcessTerminated(const QUuid& sessionId, QObject* terminal,
                                                  std::optional<int> exitCode)
{
    Session* found = m_sessions.find(sessionId);
    // Ignores an exit that no longer concerns the session: it was removed, has another terminal by
    // now, or has no record.
    if (!found || !found->countsExitOf(terminal) || !found->process())
        return;
    const QPointer<AgentProcess> record(found->process());
    // Read before the status changes below, because afterwards a spontaneous end and one after
    // stop() look the same.
    const bool wasLive = !record->status().isStopped();
    logDiagnostics(QStringLiteral("terminated (%1) session=%2 pid=%3 %4")
                       .arg(wasLive ? QStringLiteral("SPONTANEOUS") : QStringLiteral("after stop"),
                            UuidText::format(sessionId))
                       .arg(record->pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    record->setStatus(AgentProcessStatus::stopped(exitCode));
    record->setStoppedAt(m_clock.now());
    // Looked up again instead of using `found`: the two setters above emit signals, and a slot
    // that removed the session would leave that pointer dangling. The later steps look it up again
    // for the same reason.
    if (Session* ended = m_sessions.find(sessionId))
        releaseAgentsMd(*ended);
    // A child stopped on purpose may end before its shell got anywhere; that is no failure to report.
    if (wasLive)
        reportShellFailure(sessionId, *record, exitCode);
    // Comes after reportShellFailure, which still needs the noted shell and receipt.
    if (Session* exited = m_sessions.find(sessionId))
        exited->forgetShellLaunch();
    // Read once and used twice, before the handler below gets a chance to remove the session
    // together with its terminal.
    const std::optional<QString> text = getTerminalText(sessionId);
    m_resumeIds.learnAtExit(sessionId, record, text);
    if (onSessionTerminated)
        onSessionTerminated(sessionId, text, record->agentId());
    // For a child ended through stop() this is the second call, so the tracker has to accept a
    // session that it already knows as stopped.
    m_turns.sessionStopped(sessionId);
}

void AgentProcessManager::reportShellFailure(const QUuid& sessionId, const AgentProcess& record,
                                             std::optional<int> exitCode)
{
    const Session* found = session(sessionId);
    // Covers a shell that ended, for instance in its login profile, before the session's command
    // ran. A command that ran and failed is not reported here.
    if (!found || !found->shellStoppedShort())
        return;
    const QString shell = found->loginShell();
    logDiagnostics(QStringLiteral("login shell %1 ended before the command line session=%2 pid=%3 %4")
                       .arg(shell, UuidText::format(sessionId))
                       .arg(record.pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    log().warning(QStringLiteral("session %1: the login shell %2 ended before it ran the session's command")
                             .arg(UuidText::format(sessionId), shell));
    // The screen may already be gone; the two log entries above are then the whole report.
    if (SessionTerminal* terminal = terminalView(sessionId)) {
        terminal->showNotice(QStringLiteral("[Brindlow] The login shell %1 ended before it ran this session's command; "
                                            "its own message, if any, is above. Set SHELL to a POSIX shell such as "
                                            "bash, zsh or sh and make sure its login profile finishes, then start the "
                                            "session again.")
                                 .arg(shell));
    }
}

// Sends no signal itself, so a child that should wind down in order needs stop() first;
// "stillActive=true" in the log marks a removal without it. An unknown session changes nothing.
void AgentProcessManager::removeProcess(const QUuid& sessionId)
{
    if (const AgentProcess* record = process(sessionId)) {
        logDiagnostics(QStringLiteral("removeProcess session=%1 pid=%2 stillActive=%3")
                           .arg(UuidText::format(sessionId))
                           .arg(record->pid())
                           .arg(record->status().isStopped() ? QStringLiteral("false") : QStringLiteral("true")));
    }
    // Taken out of the table before anything is announced, so listeners no longer find it and the
    // search for other holders of its folder does not meet it. The object itself lives until this
    // method returns, which the steps below rely on.
    const std::unique_ptr<Session> session = m_sessions.take(sessionId);
    if (!session)
        return;
    session->discardTerminalLater();
    if (session->process()) {
        // Deferred, because a handler called from handleProcessTerminated may remove the session
        // while that method still uses the record.
        session->process()->deleteLater();
        emit processesChanged();
    }
    if (session->hadTerminal())
        emit terminalViewsChanged();
    session->forgetShellLaunch();
    releaseAgentsMd(*session);
    m_turns.sessionForgotten(session->turn());
}

// The session lets go before the others are searched, otherwise it would count as a holder itself.
// It runs at exit and again at removal; the second time there is no folder left to release.
void AgentProcessManager::releaseAgentsMd(Session& session)
{
    if (const std::optional<QString> folder = session.releaseAgentsMd())
        releaseAgentsMdFolder(*folder);
}

void AgentProcessManager::releaseAgentsMdFolder(const QString& folder)
{
    bool held = false;
    // With two sessions in "/p", the first to end finds the other still holding the folder and the
    // file stays; the second finds nobody and removes it.
    m_sessions.forEach([&held, &folder](const QUuid&, const Session& other) {
        held = held || other.agentsMdFolder() == folder;
    });
    if (!held)
        TemporaryAgentsMd::remove(folder);
}

void AgentProcessManager::removeProcessLater(const QUuid& sessionId, std::chrono::milliseconds delay)
{
    // The session is looked up by id when the time comes, so one removed meanwhile leaves nothing
    // to do. With `this` as the context, the call is tied to the manager.
    m_clock.runAfter(delay, this, [this, sessionId] { removeProcess(sessionId); });
}

const Logger& AgentProcessManager::log()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
    // static objects are initialised.
    static const Logger log(QStringLiteral("AgentProcessManager"));
    return log;
}
