#include "AgentProcessManager.h"

#include "AgentCommandBuilder.h"
#include "AgentLaunchContext.h"
#include "AgentToolSettings.h"
#include "AppPaths.h"
#include "AppearanceSettings.h"
#include "Logger.h"
#include "LoginShell.h"
#include "ResumeIdentifier.h"
#include "RuntimeClock.h"
#include "SessionDiagnosticsLog.h"
#include "ShellCommandLine.h"
#include "TerminalSettings.h"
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

TerminalPalette paletteOf(const std::array<quint32, 16>& colors)
{
    TerminalPalette palette;
    for (std::size_t index = 0; index < colors.size(); ++index)
        palette[index] = TerminalColor::fromRgb(colors[index]);
    return palette;
}

}  // namespace

AgentProcessManager::AgentProcessManager(RuntimeClock& clock, SessionDiagnosticsLog& diagnostics, QObject* parent)
    : QObject(parent), m_clock(clock), m_diagnostics(diagnostics)
{
}

template <typename Map>
void AgentProcessManager::removeEntry(Map& map, const QUuid& sessionId, void (AgentProcessManager::*changed)())
{
    if (map.remove(sessionId))
        emit(this->*changed)();
}

AgentProcessManager::~AgentProcessManager()
{
    for (const TerminalEntry& entry : qAsConst(m_terminalViews))
        delete entry.lifetime.data();
    for (const QUuid& sessionId : m_shellLaunches.keys())
        forgetShellLaunch(sessionId);
}

AgentProcessStatus AgentProcessManager::status(const QUuid& sessionId) const
{
    const AgentProcess* record = m_processes.value(sessionId);
    return record ? record->status() : AgentProcessStatus::stopped();
}

void AgentProcessManager::registerProcess(const QUuid& sessionId, AgentProcess* process)
{
    AgentProcess* previous = m_processes.value(sessionId);
    if (previous == process)
        return;
    process->setParent(this);
    m_processes.insert(sessionId, process);
    if (previous)
        previous->deleteLater();
    emit processesChanged();
}

SessionTerminal* AgentProcessManager::terminalView(const QUuid& sessionId) const
{
    const auto entry = m_terminalViews.constFind(sessionId);
    return entry != m_terminalViews.cend() && entry->lifetime ? entry->terminal : nullptr;
}

QList<QUuid> AgentProcessManager::terminalViewSessionIds() const
{
    QList<QUuid> sessionIds;
    for (auto entry = m_terminalViews.cbegin(); entry != m_terminalViews.cend(); ++entry) {
        if (entry->lifetime)
            sessionIds << entry.key();
    }
    return sessionIds;
}

void AgentProcessManager::setTerminalView(const QUuid& sessionId, SessionTerminal* terminal)
{
    const TerminalEntry previous = m_terminalViews.value(sessionId);
    if (previous.terminal == terminal && previous.lifetime)
        return;
    m_terminalViews.insert(sessionId, {terminal, terminal->lifetimeObject()});
    if (previous.lifetime)
        previous.lifetime->deleteLater();
    emit terminalViewsChanged();
}

void AgentProcessManager::setViewingSessionIds(const QSet<QUuid>& sessionIds)
{
    if (sessionIds == m_viewingSessionIds)
        return;
    m_viewingSessionIds = sessionIds;
    emit viewingSessionIdsChanged();
}

const TerminalPalette& AgentProcessManager::claudeAnsiPalette()
{
    static const TerminalPalette palette = paletteOf({
        0x3B3226, 0xAF3029, 0x66800B, 0xAD8301, 0x205EA6, 0xA02F6F, 0x24837B, 0x6B5D4A,
        0x645542, 0xD14D41, 0x879A39, 0xBE9000, 0x4385BE, 0xCE5D97, 0x3AA99F, 0x3B3226,
    });
    return palette;
}

const TerminalPalette& AgentProcessManager::defaultAnsiPalette()
{
    static const TerminalPalette palette = paletteOf({
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    });
    return palette;
}

const TerminalPalette& AgentProcessManager::currentAnsiPalette()
{
    return AppearanceSettings::isClaudeTheme() ? claudeAnsiPalette() : defaultAnsiPalette();
}

void AgentProcessManager::updateTheme()
{
    const TerminalTheme theme = TerminalTheme::current();
    const TerminalPalette& palette = currentAnsiPalette();
    for (const TerminalEntry& entry : qAsConst(m_terminalViews)) {
        if (entry.lifetime)
            entry.terminal->setColors(theme, palette);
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
    const AgentCommandBuilder builder(AgentLaunchContext::current());
    const SessionCommand command = builder.agentSession(agent, provider, memoryContext, memoryDbPath, sessionId);
    if (command.memoryServerArguments.isEmpty())
        managerLog().info(QStringLiteral("WARNING: MCP config args empty — recall_memory will not be available"));
    else
        managerLog().info(QStringLiteral("MCP config args: ") + quotedList(command.memoryServerArguments));

    managerLog().info(QStringLiteral("Launch command: ") + ShellCommandLine::compose(toolPath, command.arguments));
    const QString commandLine = ShellCommandLine::compose(toolPath, command.arguments, agent.customFlags);
    if (const auto error = startChild(sessionId, terminal, commandLine, command.environment, workingDirectory))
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
    const AgentCommandBuilder builder(AgentLaunchContext::current());
    const SessionCommand command = builder.standaloneSession(model, permissionMode, folder,
                                                             systemPrompt.value_or(QString()), provider, sessionId);
    const QString commandLine =
        ShellCommandLine::compose(toolPath, command.arguments, customFlags.value_or(QString()));
    if (const auto error = startChild(sessionId, terminal, commandLine, command.environment, folder))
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
    const AgentCommandBuilder builder(AgentLaunchContext::current());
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

    const QString program = toRaw(shell);
    const AgentCommandBuilder builder(AgentLaunchContext::current());
    if (const auto error = startProgram(sessionId, terminal, program, {QStringLiteral("-l")},
                                        builder.shellSessionEnvironment(), workingDirectory.value_or(QString())))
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
        m_clock.runAfter(shellFirstInputDelayMs, this,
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
    const AgentCommandBuilder builder(AgentLaunchContext::current());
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

    QObject* previousDelegate = m_delegates.value(sessionId);
    SessionTerminal* terminal = createTerminalView(sessionId);
    if (!terminal)
        return ProcessManagerError::startFailed(QStringLiteral("No terminal is available for sessions"));

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current());
    const SessionCommand command =
        builder.continuedSession(AgentCommandBuilder::Continuation::Resume, agent, provider, *record->claudeResumeId(),
                                 memoryContext, folder, memoryDbPath, sessionId);
    if (const auto error = startChild(sessionId, terminal, ShellCommandLine::compose(*toolPath, command.arguments),
                                      command.environment, folder)) {
        // The old terminal stays in place and its child's end still counts.
        if (previousDelegate)
            m_delegates.insert(sessionId, previousDelegate);
        return *error;
    }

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
    const AgentCommandBuilder builder(AgentLaunchContext::current());
    const SessionCommand command = builder.continuedSession(AgentCommandBuilder::Continuation::Fork, agent, provider,
                                                            resumeId, memoryContext, folder, memoryDbPath, sessionId);
    if (const auto error = startChild(sessionId, terminal, ShellCommandLine::compose(toolPath, command.arguments),
                                      command.environment, folder))
        return *error;

    const QDateTime startTime = registerNewSession(sessionId, agentId, provider, terminal, launcherName);
    // A codex fork's identifier comes from its output or its exit: its day folders cannot tell a fork
    // from the conversation it came from.
    if (provider == CLIProviderType::Claude && !folder.isEmpty())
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
        discardTerminalView(sessionId, terminal);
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

    const double fontSize = Settings::shared().value(TerminalSettings::terminalFontSize);
    terminal->setFontSize(fontSize > 0 ? fontSize : TerminalSettings::defaultFontSize);
    terminal->setScrollbackLines(kScrollbackLines);
    terminal->setColors(TerminalTheme::current(), currentAnsiPalette());
    const auto cursor =
        fromRaw<TerminalCursorStyleSetting>(Settings::shared().value(TerminalSettings::terminalCursorStyle));
    if (cursor)
        terminal->setCursorStyle(*cursor);

    QObject* lifetime = terminal->lifetimeObject();
    m_delegates.insert(sessionId, lifetime);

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

void AgentProcessManager::discardTerminalView(const QUuid& sessionId, SessionTerminal* terminal)
{
    QObject* lifetime = terminal->lifetimeObject();
    if (m_delegates.value(sessionId) == lifetime)
        m_delegates.remove(sessionId);
    delete lifetime;
}

bool AgentProcessManager::concurrencyLimitReached() const
{
    const int limit = Settings::shared().value(AgentToolSettings::maxConcurrentAgents);
    if (limit <= 0)
        return false;
    int live = 0;
    for (const AgentProcess* record : m_processes) {
        if (!record->status().isStopped())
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
    if (auto error = startProgram(sessionId, terminal, shell, LoginShell::arguments(shellCommand), childEnvironment,
                                  workingDirectory))
        return error;
    forgetShellLaunch(sessionId);
    m_shellLaunches.insert(sessionId, {shell, receipt});
    return std::nullopt;
}

std::optional<ProcessManagerError> AgentProcessManager::startProgram(const QUuid& sessionId, SessionTerminal* terminal,
                                                                     const QString& program,
                                                                     const QStringList& arguments,
                                                                     const QStringList& environment,
                                                                     const QString& workingDirectory)
{
    PtyProcess::Launch launch;
    launch.program = program;
    launch.arguments = arguments;
    launch.environment = environment;
    launch.workingDirectory = workingDirectory;
    QString error;
    if (!terminal->startProcess(launch, &error)) {
        managerLog().warning(error);
        discardTerminalView(sessionId, terminal);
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
    m_lastDataReceived.insert(sessionId, m_clock.monotonicNow());
    emit lastDataReceivedChanged();
    m_lastInteraction.insert(sessionId, startTime);
    emit lastInteractionChanged();
    startIdleTimer();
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
    m_lastDataReceived.insert(sessionId, m_clock.monotonicNow());
    emit lastDataReceivedChanged();
    const AgentProcess* record = process(sessionId);
    if (record && m_expectingResponse.value(sessionId) && record->status() == AgentProcessStatus::waitingForInput())
        post([this, sessionId] { resumeTurnOnOutput(sessionId); });
}

void AgentProcessManager::resumeTurnOnOutput(const QUuid& sessionId)
{
    AgentProcess* record = process(sessionId);
    if (!record || !m_expectingResponse.value(sessionId) || record->status() != AgentProcessStatus::waitingForInput())
        return;
    record->setStatus(AgentProcessStatus::running());
    m_lastInteraction.insert(sessionId, m_clock.now());
    emit lastInteractionChanged();
    startIdleTimer();
}

void AgentProcessManager::handlePromptSubmitted(const QUuid& sessionId, const std::optional<QString>& promptText)
{
    AgentProcess* record = process(sessionId);
    if (!record || record->status().isStopped())
        return;
    m_expectingResponse.insert(sessionId, true);
    emit expectingResponseChanged();
    record->setStatus(AgentProcessStatus::running());
    m_lastDataReceived.insert(sessionId, m_clock.monotonicNow());
    emit lastDataReceivedChanged();
    m_lastInteraction.insert(sessionId, m_clock.now());
    emit lastInteractionChanged();
    if (promptText && !promptText->isEmpty()) {
        m_lastUserPrompt.insert(sessionId, *promptText);
        emit lastUserPromptChanged();
    }
    startIdleTimer();
}

void AgentProcessManager::applyStatusHook(const QUuid& sessionId, const QString& event,
                                          const std::optional<QString>& notificationType,
                                          const std::optional<QStringList>& backgroundTasks)
{
    AgentProcess* record = process(sessionId);
    if (!record || record->status().isStopped())
        return;
    if (!m_hookReportedSessions.contains(sessionId)) {
        m_hookReportedSessions.insert(sessionId);
        emit hookReportedSessionsChanged();
    }

    if (event == QLatin1String("UserPromptSubmit") || event == QLatin1String("PreToolUse")
        || event == QLatin1String("PostToolUse")) {
        if (record->status() != AgentProcessStatus::running()) {
            m_lastInteraction.insert(sessionId, m_clock.now());
            emit lastInteractionChanged();
        }
        record->setStatus(AgentProcessStatus::running());
        record->setBackgroundTasks({});
        m_expectingResponse.insert(sessionId, true);
        emit expectingResponseChanged();
        m_lastDataReceived.insert(sessionId, m_clock.monotonicNow());
        emit lastDataReceivedChanged();
        startIdleTimer();
    } else if (event == QLatin1String("Stop")) {
        const QStringList tasks = backgroundTasks.value_or(QStringList());
        record->setBackgroundTasks(tasks);
        finishTurn(sessionId, record,
                   tasks.isEmpty() ? AgentProcessStatus::waitingForInput() : AgentProcessStatus::background());
    } else if (event == QLatin1String("StopFailure")) {
        record->setBackgroundTasks({});
        finishTurn(sessionId, record, AgentProcessStatus::waitingForInput());
    } else if (event == QLatin1String("Notification")) {
        // The tool asks the user something; this is not the end of a turn, so the store is not told.
        if (record->status() != AgentProcessStatus::running())
            return;
        Logger(QStringLiteral("StatusHook"))
            .info(sessionText(sessionId) + QStringLiteral(" waiting on ")
                  + notificationType.value_or(QStringLiteral("notification")));
        record->setStatus(AgentProcessStatus::waitingForInput());
        m_expectingResponse.insert(sessionId, false);
        emit expectingResponseChanged();
        if (!m_viewingSessionIds.contains(sessionId))
            record->setHasUnreadOutput(true);
    }
}

void AgentProcessManager::finishTurn(const QUuid& sessionId, AgentProcess* process, const AgentProcessStatus& status)
{
    const QPointer<AgentProcess> record(process);
    record->setStatus(status);
    m_expectingResponse.insert(sessionId, false);
    emit expectingResponseChanged();
    if (onStatusChanged)
        onStatusChanged(sessionId, status);
    if (record && !m_viewingSessionIds.contains(sessionId))
        record->setHasUnreadOutput(true);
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
    m_clock.runAfter(idleCheckIntervalMs, this, [this, generation] {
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
    // A status callback may start or forget sessions: walk a snapshot and look each record up again.
    for (const QUuid& sessionId : m_processes.keys()) {
        AgentProcess* record = process(sessionId);
        const auto lastData = m_lastDataReceived.constFind(sessionId);
        if (!record || record->status() != AgentProcessStatus::running() || lastData == m_lastDataReceived.cend())
            continue;
        const double threshold =
            m_hookReportedSessions.contains(sessionId) ? hookFallbackIdleThreshold : idleThreshold;
        if (now - *lastData >= std::chrono::milliseconds(qint64(threshold * 1000.0)))
            finishTurn(sessionId, record, AgentProcessStatus::waitingForInput());
    }
    if (!hasOpenTurn()) {
        m_idleTimerActive = false;
        emit idleTimerChanged();
    }
}

bool AgentProcessManager::hasOpenTurn() const
{
    for (auto entry = m_processes.cbegin(); entry != m_processes.cend(); ++entry) {
        if (entry.value()->status() == AgentProcessStatus::running() && m_lastDataReceived.contains(entry.key()))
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
                                                                const QDateTime& aroundTime, double maxDelay,
                                                                const QSet<QString>& excludingIds)
{
    return TranscriptLocator::findClaudeSessionId(workingDirectory, aroundTime, maxDelay, excludingIds);
}

std::optional<QString> AgentProcessManager::findCodexSessionId(const QDateTime& aroundTime, double maxDelay,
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
    probeResumeId(sessionId, provider,
                  workingDirectory.isEmpty() ? std::nullopt : std::optional<QString>(workingDirectory), startTime, 0);
}

void AgentProcessManager::probeResumeId(const QUuid& sessionId, CLIProviderType provider,
                                        const std::optional<QString>& workingDirectory, const QDateTime& startTime,
                                        int attempt)
{
    m_clock.runAfter(resumeIdProbeDelaysMs[attempt], this, [=, this] {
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
        if (attempt + 1 < int(std::size(resumeIdProbeDelaysMs)))
            probeResumeId(sessionId, provider, workingDirectory, startTime, attempt + 1);
        else if (codex)
            resumeLog().info(QStringLiteral("Codex probe exhausted — no session file found for ") + sessionText(sessionId));
    });
}

QSet<QString> AgentProcessManager::claimedResumeIds(const QUuid& excludingSessionId) const
{
    QSet<QString> claimed;
    for (auto entry = m_processes.cbegin(); entry != m_processes.cend(); ++entry) {
        if (entry.key() != excludingSessionId && entry.value()->claudeResumeId())
            claimed.insert(*entry.value()->claudeResumeId());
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
        m_clock.runAfter(stopHangUpDelayMs, terminal->lifetimeObject(), [terminal] { terminal->hangUp(); });
    }
    record->setStatus(AgentProcessStatus::stopped());
    record->setStoppedAt(m_clock.now());
    removeEntry(m_lastDataReceived, sessionId, &AgentProcessManager::lastDataReceivedChanged);
}

void AgentProcessManager::handleProcessTerminated(const QUuid& sessionId, QObject* terminal,
                                                  std::optional<int> exitCode)
{
    if (m_delegates.value(sessionId) != terminal)
        return;
    const QPointer<AgentProcess> record(process(sessionId));
    if (!record)
        return;
    const bool wasLive = !record->status().isStopped();
    logDiagnostics(QStringLiteral("terminated (%1) session=%2 pid=%3 %4")
                       .arg(wasLive ? QStringLiteral("SPONTANEOUS") : QStringLiteral("after stop"),
                            sessionText(sessionId))
                       .arg(record->pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    record->setStatus(AgentProcessStatus::stopped(exitCode));
    record->setStoppedAt(m_clock.now());
    // A child stopped on purpose may end before its shell got anywhere; that is no failure to report.
    if (wasLive)
        reportShellFailure(sessionId, *record, exitCode);
    forgetShellLaunch(sessionId);
    const std::optional<QString> text = getTerminalText(sessionId);
    learnResumeIdAtExit(sessionId, record, text);
    if (onSessionTerminated)
        onSessionTerminated(sessionId, text, record->agentId());
    removeEntry(m_lastDataReceived, sessionId, &AgentProcessManager::lastDataReceivedChanged);
}

void AgentProcessManager::reportShellFailure(const QUuid& sessionId, const AgentProcess& record,
                                             std::optional<int> exitCode)
{
    const ShellLaunch launch = m_shellLaunches.value(sessionId);
    if (!launch.receipt || launch.receipt->wasReached())
        return;
    logDiagnostics(QStringLiteral("login shell %1 ended before the command line session=%2 pid=%3 %4")
                       .arg(launch.shell, sessionText(sessionId))
                       .arg(record.pid())
                       .arg(SessionDiagnosticsLog::describeExitCode(exitCode)));
    managerLog().warning(QStringLiteral("session %1: the login shell %2 ended before it ran the session's command")
                             .arg(sessionText(sessionId), launch.shell));
    if (SessionTerminal* terminal = terminalView(sessionId)) {
        terminal->showNotice(QStringLiteral("[Brindlow] The login shell %1 ended before it ran this session's command; "
                                            "its own message, if any, is above. Set SHELL to a POSIX shell such as "
                                            "bash, zsh or sh and make sure its login profile finishes, then start the "
                                            "session again.")
                                 .arg(launch.shell));
    }
}

void AgentProcessManager::forgetShellLaunch(const QUuid& sessionId)
{
    const ShellLaunch launch = m_shellLaunches.take(sessionId);
    if (launch.receipt)
        launch.receipt->remove();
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

    if (AgentProcess* record = m_processes.take(sessionId)) {
        record->deleteLater();
        emit processesChanged();
    }
    const TerminalEntry terminal = m_terminalViews.take(sessionId);
    if (terminal.terminal) {
        if (terminal.lifetime)
            terminal.lifetime->deleteLater();
        emit terminalViewsChanged();
    }
    m_delegates.remove(sessionId);
    forgetShellLaunch(sessionId);
    removeEntry(m_lastDataReceived, sessionId, &AgentProcessManager::lastDataReceivedChanged);
    removeEntry(m_lastInteraction, sessionId, &AgentProcessManager::lastInteractionChanged);
    removeEntry(m_expectingResponse, sessionId, &AgentProcessManager::expectingResponseChanged);
    removeEntry(m_lastUserPrompt, sessionId, &AgentProcessManager::lastUserPromptChanged);
    removeEntry(m_hookReportedSessions, sessionId, &AgentProcessManager::hookReportedSessionsChanged);
}

void AgentProcessManager::removeProcessLater(const QUuid& sessionId, int delayMs)
{
    m_clock.runAfter(delayMs, this, [this, sessionId] { removeProcess(sessionId); });
}
