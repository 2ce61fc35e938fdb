#include "AgentProcessManager.h"

#include "AgentCommandBuilder.h"
#include "AgentLaunchContext.h"
#include "AppPaths.h"
#include "Logger.h"
#include "LoginShell.h"
#include "ResumeIdentifier.h"
#include "RuntimeClock.h"
#include "SessionDiagnosticsLog.h"
#include "SharedSettingKeys.h"
#include "ShellCommandLine.h"
#include "TemporaryAgentsMd.h"
#include "TerminalPalette.h"
#include "TerminalTheme.h"
#include "TranscriptLocator.h"
#include "UuidText.h"

#include <QDebug>
#include <QDir>

#include <csignal>
#include <iterator>

namespace {

constexpr int kScrollbackLines = 10000;
constexpr int kExitTextTailLength = 500;

const Logger& managerLog()
{
    static const Logger log(QStringLiteral("AgentProcessManager"));
    return log;
}

const Logger& resumeLog()
{
    static const Logger log(QStringLiteral("ResumeID"));
    return log;
}

QString sessionText(const QUuid& sessionId)
{
    return UuidText::format(sessionId);
}

QString providerName(CLIProviderType provider)
{
    return provider == CLIProviderType::Codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

// ["a", "b"]: how the memory server's arguments appear in the launch's console line.
QString quotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

AgentProcessManager::AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, QObject* parent)
    : AgentProcessManager(clock, diagnostics, LoginShellPath::shared(), parent)
{
    Settings::shared().observe(QLatin1String(SharedSettingKeys::terminalFontSize.name), this,
                               [this] { updateFontSize(); });
}

AgentProcessManager::AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics,
                                         LoginShellPath& loginShellPath, QObject* parent)
    : QObject(parent), m_cliPathResolver(loginShellPath), m_loginShellPath(loginShellPath), m_clock(clock),
      m_diagnostics(diagnostics)
{
}

void AgentProcessManager::whenLaunchPathKnown(std::function<void()> then)
{
    std::shared_future<LoginShellPath::Answer> answer = m_loginShellPath.answer();
    // One queued before must go first, even when the PATH has arrived meanwhile.
    if (!m_launchPathWaiter.isBusy() && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        then();
        return;
    }
    m_launchPathWaiter.run([answer = std::move(answer), then = std::move(then)]() -> BackgroundWorker::Finish {
        answer.wait();
        return then;
    });
}

AgentProcessManager::~AgentProcessManager()
{
    for (ManagedSession& session : m_sessions) {
        delete session.terminalLifetime.data();
        forgetShellLaunch(session);
    }
}

ManagedSession* AgentProcessManager::session(const QUuid& sessionId)
{
    const auto found = m_sessions.find(sessionId);
    return found != m_sessions.end() ? &found.value() : nullptr;
}

const ManagedSession* AgentProcessManager::session(const QUuid& sessionId) const
{
    const auto found = m_sessions.constFind(sessionId);
    return found != m_sessions.cend() ? &found.value() : nullptr;
}

QHash<QUuid, AgentProcess*> AgentProcessManager::processes() const
{
    QHash<QUuid, AgentProcess*> records;
    for (auto entry = m_sessions.cbegin(); entry != m_sessions.cend(); ++entry) {
        if (entry->process)
            records.insert(entry.key(), entry->process);
    }
    return records;
}

AgentProcess* AgentProcessManager::process(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found ? found->process : nullptr;
}

AgentProcessStatus AgentProcessManager::status(const QUuid& sessionId) const
{
    const AgentProcess* record = process(sessionId);
    return record ? record->status() : AgentProcessStatus::stopped();
}

void AgentProcessManager::registerProcess(const QUuid& sessionId, AgentProcess* process)
{
    ManagedSession& session = m_sessions[sessionId];
    AgentProcess* previous = session.process;
    if (previous == process)
        return;
    process->setParent(this);
    session.process = process;
    if (previous)
        previous->deleteLater();
    emit processesChanged();
}

SessionTerminal* AgentProcessManager::terminalView(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found ? found->liveTerminal() : nullptr;
}

QList<QUuid> AgentProcessManager::terminalViewSessionIds() const
{
    QList<QUuid> sessionIds;
    for (auto entry = m_sessions.cbegin(); entry != m_sessions.cend(); ++entry) {
        if (entry->liveTerminal())
            sessionIds << entry.key();
    }
    return sessionIds;
}

void AgentProcessManager::setTerminalView(const QUuid& sessionId, SessionTerminal* terminal)
{
    ManagedSession& session = m_sessions[sessionId];
    const QPointer<QObject> previous = session.terminalLifetime;
    if (session.terminal == terminal && previous)
        return;
    session.terminal = terminal;
    session.terminalLifetime = terminal->lifetimeObject();
    if (previous)
        previous->deleteLater();
    emit terminalViewsChanged();
}

std::optional<RuntimeClock::Instant> AgentProcessManager::lastDataReceived(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found ? found->turn.lastDataReceived() : std::nullopt;
}

bool AgentProcessManager::expectingResponse(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found && found->turn.expectingResponse();
}

std::optional<QDateTime> AgentProcessManager::lastInteraction(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found ? found->turn.lastInteraction() : std::nullopt;
}

QHash<QUuid, QDateTime> AgentProcessManager::lastInteractions() const
{
    QHash<QUuid, QDateTime> times;
    for (auto entry = m_sessions.cbegin(); entry != m_sessions.cend(); ++entry) {
        if (const std::optional<QDateTime> time = entry->turn.lastInteraction())
            times.insert(entry.key(), *time);
    }
    return times;
}

std::optional<QString> AgentProcessManager::lastUserPrompt(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found ? found->turn.lastUserPrompt() : std::nullopt;
}

bool AgentProcessManager::hookReported(const QUuid& sessionId) const
{
    const ManagedSession* found = session(sessionId);
    return found && found->turn.hookReported();
}

void AgentProcessManager::setViewingSessionIds(const QSet<QUuid>& sessionIds)
{
    if (sessionIds == m_viewingSessionIds)
        return;
    m_viewingSessionIds = sessionIds;
    emit viewingSessionIdsChanged();
}

void AgentProcessManager::updateTheme()
{
    const TerminalTheme theme = TerminalTheme::current();
    const TerminalPalette& palette = TerminalPalette::current();
    for (const ManagedSession& session : qAsConst(m_sessions)) {
        if (SessionTerminal* terminal = session.liveTerminal())
            terminal->setColors(theme, palette);
    }
}

void AgentProcessManager::updateFontSize()
{
    const double points = TerminalFontSize::usable(Settings::shared().value(SharedSettingKeys::terminalFontSize));
    for (const ManagedSession& session : qAsConst(m_sessions)) {
        if (SessionTerminal* terminal = session.liveTerminal())
            terminal->setFontSize(points);
    }
}

// ---- Launching

AgentProcessManager::LaunchResult AgentProcessManager::start(const Agent& agent,
                                                             const std::optional<QString>& memoryContext,
                                                             const std::optional<QString>& memoryDbPath,
                                                             CLIProviderType provider)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, true);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    const auto& [toolPath, terminal] = std::get<ToolTerminal>(opened);

    const QString workingDirectory = agent.effectiveDirectory();
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.agentSession(agent, provider, memoryContext, memoryDbPath, sessionId);
    if (command.memoryServerArguments.isEmpty())
        managerLog().info(QStringLiteral("WARNING: MCP config args empty — recall_memory will not be available"));
    else
        managerLog().info(QStringLiteral("MCP config args: ") + quotedList(command.memoryServerArguments));

    managerLog().info(QStringLiteral("Launch command: ") + ShellCommandLine::compose(toolPath, command.arguments));
    const QString commandLine = ShellCommandLine::compose(toolPath, command.arguments, agent.customFlags);
    const auto error = startChild(sessionId, terminal, commandLine, command.environment, workingDirectory);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, !error);
    if (error)
        return *error;

    const QDateTime startTime = registerNewSession(sessionId, agent.id, provider, terminal,
                                                   QStringLiteral("start(agent:memoryContext:memoryDbPath:provider:)"));
    startResumeIdProbe(sessionId, provider, workingDirectory, startTime);
    return sessionId;
}

AgentProcessManager::LaunchResult AgentProcessManager::startStandalone(const AgentModel& model,
                                                                       PermissionMode permissionMode,
                                                                       const std::optional<QString>& workingDirectory,
                                                                       const std::optional<QString>& systemPrompt,
                                                                       const std::optional<QString>& customFlags,
                                                                       CLIProviderType provider)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, true);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    const auto& [toolPath, terminal] = std::get<ToolTerminal>(opened);

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.standaloneSession(model, permissionMode, folder,
                                                             systemPrompt.value_or(QString()), provider, sessionId);
    const QString commandLine =
        ShellCommandLine::compose(toolPath, command.arguments, customFlags.value_or(QString()));
    const auto error = startChild(sessionId, terminal, commandLine, command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, !error);
    if (error)
        return *error;

    const QDateTime startTime = registerNewSession(
        sessionId, sessionId, provider, terminal,
        QStringLiteral("startStandalone(model:permissionMode:workingDirectory:systemPrompt:customFlags:provider:)"));
    startResumeIdProbe(sessionId, provider, folder, startTime);
    return sessionId;
}

AgentProcessManager::LaunchResult AgentProcessManager::startManual(const QString& rawCommand,
                                                                   const std::optional<QString>& workingDirectory)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openTerminal(sessionId, true);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    SessionTerminal* terminal = std::get<SessionTerminal*>(opened);

    // The line is the user's own shell text: it goes to the shell untouched, as a terminal would take it.
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    if (const auto error = startChild(sessionId, terminal, rawCommand, builder.manualSessionEnvironment(sessionId),
                                      workingDirectory.value_or(QString())))
        return *error;

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startManual(rawCommand:workingDirectory:)"));
    return sessionId;
}

AgentProcessManager::LaunchResult AgentProcessManager::startShellTerminal(ShellType shell,
                                                                          const std::optional<QString>& workingDirectory,
                                                                          const std::optional<QString>& command)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openTerminal(sessionId, false);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    SessionTerminal* terminal = std::get<SessionTerminal*>(opened);

    // The stored shell stays as it is; a machine without it opens the usual fallback instead.
    const QString program = LoginShell::runnableShell(toRaw(shell));
    if (program != toRaw(shell)) {
        managerLog().warning(QStringLiteral("%1 is not installed; session %2 opens %3 instead")
                                 .arg(toRaw(shell), sessionText(sessionId), program));
    }
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    if (const auto error = startProgram(terminal, program, {QStringLiteral("-l")}, builder.shellSessionEnvironment(),
                                        workingDirectory.value_or(QString())))
        return *error;

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startShellTerminal(shell:workingDirectory:command:)"));

    const QString firstCommand = command.value_or(QString());
    QString firstInput;
    if (workingDirectory) {
        firstInput = QStringLiteral("cd ") + LoginShell::quote(*workingDirectory) + QStringLiteral(" && ")
            + (firstCommand.isEmpty() ? QStringLiteral("clear") : firstCommand) + QLatin1Char('\n');
    } else if (!firstCommand.isEmpty()) {
        firstInput = firstCommand + QLatin1Char('\n');
    }
    if (!firstInput.isEmpty()) {
        m_clock.runAfter(shellFirstInputDelay, this,
                         [this, sessionId, firstInput] { typeShellFirstInput(sessionId, firstInput); });
    }
    return sessionId;
}

void AgentProcessManager::typeShellFirstInput(const QUuid& sessionId, const QString& text)
{
    if (SessionTerminal* terminal = terminalView(sessionId))
        terminal->sendText(text);
}

AgentProcessManager::LaunchResult AgentProcessManager::startCreationSession(const CreationSession& session,
                                                                            const QString& systemPrompt)
{
    const QUuid sessionId = session.id;
    const auto opened = openToolTerminal(CLIProviderType::Claude, sessionId, false);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    const auto& [toolPath, terminal] = std::get<ToolTerminal>(opened);

    // The target is <root>/.claude/agents and the like: the tool works in <root>.
    const QString folder = QDir::cleanPath(session.targetDirectory + QStringLiteral("/../.."));
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.creationSession(systemPrompt);
    if (const auto error = startChild(sessionId, terminal, ShellCommandLine::compose(toolPath, command.arguments),
                                      command.environment, folder))
        return *error;

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startCreationSession(session:systemPrompt:)"));
    return sessionId;
}

std::optional<ProcessManagerError> AgentProcessManager::resume(const QUuid& sessionId,
                                                               const std::optional<Agent>& agent,
                                                               const std::optional<QString>& memoryContext,
                                                               const std::optional<QString>& workingDirectory,
                                                               const std::optional<QString>& memoryDbPath)
{
    AgentProcess* record = process(sessionId);
    if (!record || !record->claudeResumeId())
        return ProcessManagerError::noResumeId();
    const CLIProviderType provider = record->cliProviderType();
    const std::optional<QString> toolPath = m_cliPathResolver.resolve(provider);
    if (!toolPath)
        return ProcessManagerError::cliNotFound(provider);

    // The old child would otherwise run on without a record or terminal that answers for it.
    if (!record->status().isStopped())
        stop(sessionId, QStringLiteral("resume"));

    SessionTerminal* terminal = createTerminalView(sessionId);
    if (!terminal)
        return ProcessManagerError::startFailed(QStringLiteral("No terminal is available for sessions"));

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command =
        builder.continuedSession(AgentCommandBuilder::Continuation::Resume, agent, provider, *record->claudeResumeId(),
                                 memoryContext, folder, memoryDbPath, sessionId);
    // On failure the old terminal stays in place and its child's end still counts.
    const auto error = startChild(sessionId, terminal, ShellCommandLine::compose(*toolPath, command.arguments),
                                  command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, !error);
    if (error)
        return *error;

    if (SessionTerminal* previous = this->terminalView(sessionId))
        previous->detachFromWindow();
    record->setStatus(AgentProcessStatus::running());
    record->setStoppedAt(std::nullopt);
    registerStartedSession(sessionId, record, terminal, m_clock.now(),
                           QStringLiteral("resume(sessionId:agent:memoryContext:workingDirectory:memoryDbPath:)"));
    return std::nullopt;
}

AgentProcessManager::LaunchResult AgentProcessManager::forkSession(const QUuid& sourceSessionId,
                                                                   const std::optional<Agent>& agent,
                                                                   const std::optional<QString>& memoryContext,
                                                                   const std::optional<QString>& workingDirectory,
                                                                   const std::optional<QString>& memoryDbPath)
{
    const AgentProcess* source = process(sourceSessionId);
    if (!source || !source->claudeResumeId())
        return ProcessManagerError::noResumeId();
    return launchFork(*source->claudeResumeId(), source->agentId(), agent, memoryContext, workingDirectory,
                      memoryDbPath, source->cliProviderType(),
                      QStringLiteral("forkSession(sourceSessionId:agent:memoryContext:workingDirectory:memoryDbPath:)"));
}

AgentProcessManager::LaunchResult AgentProcessManager::forkFromHistory(const QString& resumeId, const QUuid& agentId,
                                                                       const std::optional<Agent>& agent,
                                                                       const std::optional<QString>& memoryContext,
                                                                       const std::optional<QString>& workingDirectory,
                                                                       const std::optional<QString>& memoryDbPath,
                                                                       CLIProviderType provider)
{
    return launchFork(
        resumeId, agentId, agent, memoryContext, workingDirectory, memoryDbPath, provider,
        QStringLiteral(
            "forkFromHistory(resumeId:agentId:agent:memoryContext:workingDirectory:memoryDbPath:provider:)"));
}

AgentProcessManager::LaunchResult AgentProcessManager::launchFork(const QString& resumeId, const QUuid& agentId,
                                                                  const std::optional<Agent>& agent,
                                                                  const std::optional<QString>& memoryContext,
                                                                  const std::optional<QString>& workingDirectory,
                                                                  const std::optional<QString>& memoryDbPath,
                                                                  CLIProviderType provider, const QString& launcherName)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, false);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    const auto& [toolPath, terminal] = std::get<ToolTerminal>(opened);

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.continuedSession(AgentCommandBuilder::Continuation::Fork, agent, provider,
                                                            resumeId, memoryContext, folder, memoryDbPath, sessionId);
    const auto error = startChild(sessionId, terminal, ShellCommandLine::compose(toolPath, command.arguments),
                                  command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, !error);
    if (error)
        return *error;

    const QDateTime startTime = registerNewSession(sessionId, agentId, provider, terminal, launcherName);
    // A codex fork's identifier comes from its output or its exit: its day folders cannot tell a fork
    // from the conversation it came from.
    if (provider == CLIProviderType::Claude)
        startResumeIdProbe(sessionId, provider, folder, startTime);
    return sessionId;
}

std::variant<SessionTerminal*, ProcessManagerError> AgentProcessManager::openTerminal(const QUuid& sessionId,
                                                                                      bool checkLimit)
{
    SessionTerminal* terminal = createTerminalView(sessionId);
    if (!terminal)
        return ProcessManagerError::startFailed(QStringLiteral("No terminal is available for sessions"));
    if (checkLimit && concurrencyLimitReached()) {
        discardTerminalView(terminal);
        return ProcessManagerError::concurrencyLimitReached();
    }
    return terminal;
}

std::variant<AgentProcessManager::ToolTerminal, ProcessManagerError>
AgentProcessManager::openToolTerminal(CLIProviderType provider, const QUuid& sessionId, bool checkLimit)
{
    const std::optional<QString> toolPath = m_cliPathResolver.resolve(provider);
    if (!toolPath)
        return ProcessManagerError::cliNotFound(provider);
    const auto opened = openTerminal(sessionId, checkLimit);
    if (const auto* error = std::get_if<ProcessManagerError>(&opened))
        return *error;
    return ToolTerminal{*toolPath, std::get<SessionTerminal*>(opened)};
}

SessionTerminal* AgentProcessManager::createTerminalView(const QUuid& sessionId)
{
    SessionTerminal* terminal = terminalFactory ? terminalFactory() : nullptr;
    if (!terminal)
        return nullptr;

    terminal->setFontSize(TerminalFontSize::usable(Settings::shared().value(SharedSettingKeys::terminalFontSize)));
    terminal->setScrollbackLines(kScrollbackLines);
    terminal->setColors(TerminalTheme::current(), TerminalPalette::current());
    const auto cursor =
        fromRaw<TerminalCursorStyleSetting>(Settings::shared().value(SharedSettingKeys::terminalCursorStyle));
    if (cursor)
        terminal->setCursorStyle(*cursor);

    QObject* lifetime = terminal->lifetimeObject();

    // Prompts, resume lines and what output changes are handled as later tasks, after the launch has
    // returned. Output itself only has its time stamped, at once: it comes with every chunk. A link
    // needs its answer at once.
    const QPointer<AgentProcessManager> self(this);
    terminal->onDataReceived = [self, sessionId] {
        if (self)
            self->handleDataReceived(sessionId);
    };
    terminal->onPromptSubmitted = [self, sessionId](const std::optional<QString>& prompt) {
        if (self)
            self->post([self, sessionId, prompt] { self->handlePromptSubmitted(sessionId, prompt); });
    };
    terminal->onResumeLineDetected = [self, sessionId] {
        if (self)
            self->post([self, sessionId] { self->tryExtractResumeId(sessionId); });
    };
    terminal->onOpenLink = [self, sessionId](const QString& link) {
        return self && self->onOpenLinkRequested && self->onOpenLinkRequested(sessionId, link);
    };
    terminal->onProcessTerminated = [self, sessionId, lifetime](std::optional<int> exitCode) {
        if (self)
            self->post([self, sessionId, lifetime, exitCode] { self->handleProcessTerminated(sessionId, lifetime, exitCode); });
    };
    return terminal;
}

void AgentProcessManager::discardTerminalView(SessionTerminal* terminal)
{
    delete terminal->lifetimeObject();
}

bool AgentProcessManager::concurrencyLimitReached() const
{
    const int limit = Settings::shared().value(SharedSettingKeys::maxConcurrentAgents);
    if (limit <= 0)
        return false;
    int live = 0;
    for (const ManagedSession& session : m_sessions) {
        if (session.process && !session.process->status().isStopped())
            ++live;
    }
    return live >= limit;
}

std::optional<ProcessManagerError> AgentProcessManager::startChild(const QUuid& sessionId, SessionTerminal* terminal,
                                                                   const QString& commandLine,
                                                                   const QStringList& environment,
                                                                   const QString& workingDirectory)
{
    const QString shell = LoginShell::program();
    if (const std::optional<QString> passedOver = LoginShell::passedOverShell()) {
        managerLog().warning(QStringLiteral("SHELL %1 cannot run a command line with -l -c; session %2 runs in %3 instead")
                                 .arg(*passedOver, sessionText(sessionId), shell));
    }
    const std::optional<LaunchReceipt> receipt =
        LaunchReceipt::inFolder(AppPaths::privateTemporaryDirectory(QStringLiteral("launch-receipts")));
    QStringList childEnvironment = environment;
    if (receipt)
        childEnvironment << receipt->environmentEntry();
    const QString shellCommand = receipt ? LaunchReceipt::commandLine(commandLine) : commandLine;
    if (auto error = startProgram(terminal, shell, LoginShell::arguments(shellCommand), childEnvironment,
                                  workingDirectory))
        return error;
    ManagedSession& session = m_sessions[sessionId];
    forgetShellLaunch(session);
    session.loginShell = shell;
    session.launchReceipt = receipt;
    return std::nullopt;
}

std::optional<ProcessManagerError> AgentProcessManager::startProgram(SessionTerminal* terminal,
                                                                     const QString& program,
                                                                     const QStringList& arguments,
                                                                     const QStringList& environment,
                                                                     const QString& workingDirectory)
{
    PtyProcess::Launch launch;
    launch.program = program;
    launch.arguments = arguments;
    launch.environment = environment;
    // A session without a folder of its own runs in the home folder, never in the app's own working
    // folder: the tools key their conversations by folder, and a resume must find it again there.
    launch.workingDirectory = workingDirectory.isEmpty() ? QDir::homePath() : workingDirectory;
    QString error;
    if (!terminal->startProcess(launch, &error)) {
        managerLog().warning(error);
        discardTerminalView(terminal);
        return ProcessManagerError::startFailed(error);
    }
    return std::nullopt;
}

QDateTime AgentProcessManager::registerNewSession(const QUuid& sessionId, const QUuid& recordAgentId,
                                                  std::optional<CLIProviderType> provider, SessionTerminal* terminal,
                                                  const QString& launcherName)
{
    const QDateTime startTime = m_clock.now();
    auto* record = new AgentProcess(recordAgentId);
    record->setStartedAt(startTime);
    if (provider)
        record->setCliProviderType(*provider);
    registerStartedSession(sessionId, record, terminal, startTime, launcherName);
    return startTime;
}

void AgentProcessManager::registerStartedSession(const QUuid& sessionId, AgentProcess* record,
                                                 SessionTerminal* terminal, const QDateTime& startTime,
                                                 const QString& launcherName)
{
    record->setPid(terminal->processId());
    logDiagnostics(QStringLiteral("start via %1 session=%2 pid=%3")
                       .arg(launcherName, sessionText(sessionId))
                       .arg(record->pid()));
    registerProcess(sessionId, record);
    setTerminalView(sessionId, terminal);
    ManagedSession& session = m_sessions[sessionId];
    session.exitReporter = terminal->lifetimeObject();
    applyTurnChange(sessionId, record, session.turn.start(m_clock, startTime));
}

void AgentProcessManager::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void AgentProcessManager::logDiagnostics(const QString& message)
{
    m_diagnostics.log(message);
}

// ---- Turn state

void AgentProcessManager::handleDataReceived(const QUuid& sessionId)
{
    ManagedSession* found = session(sessionId);
    if (!found)
        return;
    found->turn.stampOutput(m_clock.monotonicNow());
    const bool resumesTurn = found->process && found->turn.resumesOnOutput(*found->process);
    emit lastDataReceivedChanged();
    if (resumesTurn)
        post([this, sessionId] { resumeTurnOnOutput(sessionId); });
}

void AgentProcessManager::resumeTurnOnOutput(const QUuid& sessionId)
{
    ManagedSession* found = session(sessionId);
    if (!found || !found->process)
        return;
    AgentProcess* record = found->process;
    applyTurnChange(sessionId, record, found->turn.resumeOnOutput(*record, m_clock));
}

void AgentProcessManager::handlePromptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText)
{
    ManagedSession* found = session(sessionId);
    if (!found || !found->process)
        return;
    AgentProcess* record = found->process;
    applyTurnChange(sessionId, record, found->turn.submitPrompt(*record, m_clock, promptText));
}

void AgentProcessManager::applyStatusHook(const QUuid& sessionId, const QString& event,
                                          const std::optional<QString>& notificationType,
                                          const std::optional<QStringList>& backgroundTasks)
{
    ManagedSession* found = session(sessionId);
    if (!found || !found->process)
        return;
    AgentProcess* record = found->process;
    const SessionTurn::Change change = found->turn.applyHook(*record, m_clock, event, backgroundTasks);
    if (change.effect == SessionTurn::Effect::InputRequested) {
        Logger(QStringLiteral("StatusHook"))
            .info(sessionText(sessionId) + QStringLiteral(" waiting on ")
                  + notificationType.value_or(QStringLiteral("notification")));
    }
    applyTurnChange(sessionId, record, change);
}

void AgentProcessManager::applyTurnChange(const QUuid& sessionId, AgentProcess* record,
                                          const SessionTurn::Change& change)
{
    announceTurnFields(change.fields);
    switch (change.effect) {
    case SessionTurn::Effect::None:
        break;
    case SessionTurn::Effect::TurnOpened:
        startIdleTimer();
        break;
    case SessionTurn::Effect::TurnEnded: {
        // The store's handler may replace or forget the record.
        const QPointer<AgentProcess> guarded(record);
        if (onStatusChanged)
            onStatusChanged(sessionId, record->status());
        if (guarded && !m_viewingSessionIds.contains(sessionId))
            guarded->setHasUnreadOutput(true);
        break;
    }
    case SessionTurn::Effect::InputRequested:
        if (!m_viewingSessionIds.contains(sessionId))
            record->setHasUnreadOutput(true);
        break;
    }
}

void AgentProcessManager::announceTurnFields(SessionTurn::Fields fields)
{
    using Field = SessionTurn::Field;
    if (fields.testFlag(Field::HookReported))
        emit hookReportedChanged();
    if (fields.testFlag(Field::ExpectingResponse))
        emit expectingResponseChanged();
    if (fields.testFlag(Field::LastDataReceived))
        emit lastDataReceivedChanged();
    if (fields.testFlag(Field::LastInteraction))
        emit lastInteractionChanged();
    if (fields.testFlag(Field::LastUserPrompt))
        emit lastUserPromptChanged();
}

void AgentProcessManager::startIdleTimer()
{
    if (m_idleTimerActive)
        return;
    m_idleTimerActive = true;
    ++m_idleTimerGeneration;
    emit idleTimerChanged();
    scheduleIdleCheck(m_idleTimerGeneration);
}

void AgentProcessManager::scheduleIdleCheck(quint64 generation)
{
    m_clock.runAfter(idleCheckInterval, this, [this, generation] {
        if (!m_idleTimerActive || generation != m_idleTimerGeneration)
            return;
        checkIdleSessions();
        if (m_idleTimerActive && generation == m_idleTimerGeneration)
            scheduleIdleCheck(generation);
    });
}

void AgentProcessManager::checkIdleSessions()
{
    const RuntimeClock::Instant now = m_clock.monotonicNow();
    // A status callback may start or forget sessions: walk a snapshot and look each session up again.
    for (const QUuid& sessionId : m_sessions.keys()) {
        ManagedSession* found = session(sessionId);
        if (!found || !found->process)
            continue;
        AgentProcess* record = found->process;
        applyTurnChange(sessionId, record, found->turn.checkSilence(*record, now));
    }
    if (!hasOpenTurn()) {
        m_idleTimerActive = false;
        emit idleTimerChanged();
    }
}

bool AgentProcessManager::hasOpenTurn() const
{
    for (const ManagedSession& session : m_sessions) {
        if (session.process && session.turn.isOpen(*session.process))
            return true;
    }
    return false;
}

// ---- Resume identifiers

std::optional<QString> AgentProcessManager::getTerminalText(const QUuid& sessionId)
{
    SessionTerminal* terminal = terminalView(sessionId);
    return terminal ? terminal->terminalText() : std::nullopt;
}

std::optional<QString> AgentProcessManager::findClaudeSessionId(const QString& workingDirectory,
                                                                const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                                const QSet<QString>& excludingIds)
{
    return TranscriptLocator::findClaudeSessionId(workingDirectory, aroundTime, maxDelay, excludingIds);
}

std::optional<QString> AgentProcessManager::findCodexSessionId(const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                               const QSet<QString>& excludingIds)
{
    return TranscriptLocator::findCodexSessionId(aroundTime, maxDelay, excludingIds);
}

std::optional<QString> AgentProcessManager::latestClaudeModel(const QString& resumeId, const QString& workingDirectory)
{
    return TranscriptLocator::latestClaudeModel(resumeId, workingDirectory);
}

void AgentProcessManager::tryExtractResumeId(const QUuid& sessionId)
{
    AgentProcess* record = process(sessionId);
    if (!record || record->claudeResumeId())
        return;
    const std::optional<QString> text = getTerminalText(sessionId);
    if (!text)
        return;
    const std::optional<QString> resumeId = ResumeIdentifier::extract(*text);
    if (!resumeId)
        return;
    record->setClaudeResumeId(resumeId);
    resumeLog().info(QStringLiteral("経路1 tryExtractResumeId: %1 for %2").arg(*resumeId, sessionText(sessionId)));
    if (onResumeIdDetected)
        onResumeIdDetected(sessionId, *resumeId);
}

void AgentProcessManager::startResumeIdProbe(const QUuid& sessionId, CLIProviderType provider,
                                             const QString& workingDirectory, const QDateTime& startTime)
{
    // A session without a folder runs in the home folder; its transcript is looked for there.
    probeResumeId(sessionId, provider, workingDirectory.isEmpty() ? QDir::homePath() : workingDirectory, startTime, 0);
}

void AgentProcessManager::probeResumeId(const QUuid& sessionId, CLIProviderType provider,
                                        const std::optional<QString>& workingDirectory, const QDateTime& startTime,
                                        int attempt)
{
    m_clock.runAfter(resumeIdProbeDelays[attempt], this, [=, this] {
        AgentProcess* record = process(sessionId);
        if (!record || record->claudeResumeId())
            return;
        const bool codex = provider == CLIProviderType::Codex;
        if (!codex && !workingDirectory)
            return;
        const std::optional<QString> found =
            codex ? findCodexSessionId(startTime, transcriptMaxDelay, claimedResumeIds(sessionId))
                  : findClaudeSessionId(*workingDirectory, startTime, transcriptMaxDelay, claimedResumeIds(sessionId));
        if (found) {
            record->setClaudeResumeId(found);
            resumeLog().info((codex ? QStringLiteral("Codex probe found: %1 for %2")
                                    : QStringLiteral("経路2 probe found: %1 for %2"))
                                 .arg(*found, sessionText(sessionId)));
            if (onResumeIdDetected)
                onResumeIdDetected(sessionId, *found);
            return;
        }
        if (attempt + 1 < int(std::size(resumeIdProbeDelays)))
            probeResumeId(sessionId, provider, workingDirectory, startTime, attempt + 1);
        else if (codex)
            resumeLog().info(QStringLiteral("Codex probe exhausted — no session file found for ") + sessionText(sessionId));
    });
}

QSet<QString> AgentProcessManager::claimedResumeIds(const QUuid& excludingSessionId) const
{
    QSet<QString> claimed;
    for (auto entry = m_sessions.cbegin(); entry != m_sessions.cend(); ++entry) {
        if (entry.key() != excludingSessionId && entry->process && entry->process->claudeResumeId())
            claimed.insert(*entry->process->claudeResumeId());
    }
    return claimed;
}

void AgentProcessManager::learnResumeIdAtExit(const QUuid& sessionId, AgentProcess* process,
                                              const std::optional<QString>& terminalText)
{
    const QString session = sessionText(sessionId);
    if (terminalText) {
        resumeLog().info(QStringLiteral("経路3 terminal output (last 500 chars) for %1 [provider=%2]:")
                             .arg(session, providerName(process->cliProviderType())));
        qInfo().noquote() << terminalText->right(kExitTextTailLength);
    } else {
        resumeLog().info(QStringLiteral("経路3 terminal output: nil for ") + session);
    }
    if (!terminalText || process->claudeResumeId()) {
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated: already set=%1 for %2")
                             .arg(process->claudeResumeId().value_or(QStringLiteral("nil")), session));
        return;
    }
    std::optional<QString> found;
    if (process->cliProviderType() == CLIProviderType::Codex) {
        found = findCodexSessionId(process->startedAt(), transcriptMaxDelay, claimedResumeIds(sessionId));
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated (codex filesystem): %1 for %2")
                             .arg(found.value_or(QStringLiteral("nil")), session));
    } else {
        found = ResumeIdentifier::extract(*terminalText);
        resumeLog().info(QStringLiteral("経路3 handleProcessTerminated (claude): %1 for %2")
                             .arg(found.value_or(QStringLiteral("nil")), session));
    }
    if (found)
        process->setClaudeResumeId(found);
}

// ---- Stop, exit and removal

bool AgentProcessManager::isRunning(const QUuid& sessionId) const
{
    const AgentProcess* record = process(sessionId);
    return record && !record->status().isStopped();
}

void AgentProcessManager::stop(const QUuid& sessionId, const QString& reason)
{
    AgentProcess* record = process(sessionId);
    if (!record || record->status().isStopped())
        return;
    logDiagnostics(QStringLiteral("SIGTERM (reason: %1) session=%2 pid=%3")
                       .arg(reason, sessionText(sessionId))
                       .arg(record->pid()));
    // The whole group: the login shell, the tool and whatever the tool started (its node children).
    // The terminal signals only a child it has not reaped, so the id cannot belong to another process.
    SessionTerminal* terminal = terminalView(sessionId);
    if (record->pid() > 0 && terminal && terminal->processId() == record->pid()) {
        terminal->signalProcess(SIGTERM, PtyProcess::SignalTarget::ProcessGroup);
        // An interactive shell ignores SIGTERM, and the jobs it started run in process groups of their own.
        // A hang-up ends both, as when a terminal closes: the shell passes it on to its jobs. It comes a
        // moment later, so that a tool winding down on SIGTERM is not cut short.
        m_clock.runAfter(stopHangUpDelay, terminal->lifetimeObject(), [terminal] { terminal->hangUp(); });
    }
    record->setStatus(AgentProcessStatus::stopped());
    record->setStoppedAt(m_clock.now());
    if (ManagedSession* found = session(sessionId))
        announceTurnFields(found->turn.stop().fields);
}

void AgentProcessManager::handleProcessTerminated(const QUuid& sessionId, QObject* terminal,
                                                  std::optional<int> exitCode)
{
    const ManagedSession* found = session(sessionId);
    if (!found || found->exitReporter != terminal || !found->process)
        return;
    const QPointer<AgentProcess> record(found->process);
    const bool wasLive = !record->status().isStopped();
    logDiagnostics(QStringLiteral("terminated (%1) session=%2 pid=%3 %4")
                       .arg(wasLive ? QStringLiteral("SPONTANEOUS") : QStringLiteral("after stop"),
                            sessionText(sessionId))
                       .arg(record->pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    record->setStatus(AgentProcessStatus::stopped(exitCode));
    record->setStoppedAt(m_clock.now());
    if (ManagedSession* ended = session(sessionId))
        releaseAgentsMd(*ended);
    // A child stopped on purpose may end before its shell got anywhere; that is no failure to report.
    if (wasLive)
        reportShellFailure(sessionId, *record, exitCode);
    if (ManagedSession* exited = session(sessionId))
        forgetShellLaunch(*exited);
    const std::optional<QString> text = getTerminalText(sessionId);
    learnResumeIdAtExit(sessionId, record, text);
    if (onSessionTerminated)
        onSessionTerminated(sessionId, text, record->agentId());
    if (ManagedSession* exited = session(sessionId))
        announceTurnFields(exited->turn.stop().fields);
}

void AgentProcessManager::reportShellFailure(const QUuid& sessionId, const AgentProcess& record,
                                             std::optional<int> exitCode)
{
    const ManagedSession* found = session(sessionId);
    if (!found || !found->launchReceipt || found->launchReceipt->wasReached())
        return;
    const QString shell = found->loginShell;
    logDiagnostics(QStringLiteral("login shell %1 ended before the command line session=%2 pid=%3 %4")
                       .arg(shell, sessionText(sessionId))
                       .arg(record.pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    managerLog().warning(QStringLiteral("session %1: the login shell %2 ended before it ran the session's command")
                             .arg(sessionText(sessionId), shell));
    if (SessionTerminal* terminal = terminalView(sessionId)) {
        terminal->showNotice(QStringLiteral("[Brindlow] The login shell %1 ended before it ran this session's command; "
                                            "its own message, if any, is above. Set SHELL to a POSIX shell such as "
                                            "bash, zsh or sh and make sure its login profile finishes, then start the "
                                            "session again.")
                                 .arg(shell));
    }
}

void AgentProcessManager::forgetShellLaunch(ManagedSession& session)
{
    if (session.launchReceipt)
        session.launchReceipt->remove();
    session.launchReceipt.reset();
    session.loginShell.clear();
}

void AgentProcessManager::removeProcess(const QUuid& sessionId)
{
    if (const AgentProcess* record = process(sessionId)) {
        logDiagnostics(QStringLiteral("removeProcess session=%1 pid=%2 stillActive=%3")
                           .arg(sessionText(sessionId))
                           .arg(record->pid())
                           .arg(record->status().isStopped() ? QStringLiteral("false") : QStringLiteral("true")));
    }
    if (SessionTerminal* terminal = terminalView(sessionId))
        terminal->detachFromWindow();

    const auto found = m_sessions.find(sessionId);
    if (found == m_sessions.end())
        return;
    ManagedSession session = std::move(found.value());
    m_sessions.erase(found);

    if (session.process) {
        session.process->deleteLater();
        emit processesChanged();
    }
    if (session.terminal) {
        if (session.terminalLifetime)
            session.terminalLifetime->deleteLater();
        emit terminalViewsChanged();
    }
    forgetShellLaunch(session);
    releaseAgentsMd(session);
    announceTurnFields(session.turn.heldFields());
}

void AgentProcessManager::holdAgentsMd(const QUuid& sessionId, const std::optional<QString>& folder, bool started)
{
    if (!folder)
        return;
    if (started)
        m_sessions[sessionId].temporaryAgentsMdFolder = folder;
    else
        releaseAgentsMdFolder(*folder);
}

void AgentProcessManager::releaseAgentsMd(ManagedSession& session)
{
    if (const std::optional<QString> folder = std::exchange(session.temporaryAgentsMdFolder, std::nullopt))
        releaseAgentsMdFolder(*folder);
}

void AgentProcessManager::releaseAgentsMdFolder(const QString& folder)
{
    for (const ManagedSession& other : std::as_const(m_sessions)) {
        if (other.temporaryAgentsMdFolder == folder)
            return;
    }
    TemporaryAgentsMd::remove(folder);
}

void AgentProcessManager::removeProcessLater(const QUuid& sessionId, std::chrono::milliseconds delay)
{
    m_clock.runAfter(delay, this, [this, sessionId] { removeProcess(sessionId); });
}
