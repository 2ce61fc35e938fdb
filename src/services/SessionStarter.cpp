/*
 * Launches sessions into the session table: tool sessions that are new, resumed or forked, raw
 * command lines and interactive shells. A launch obtains a terminal, has AgentCommandBuilder
 * supply arguments or environment, starts the child, and only then has the table adopt the record
 * and terminal. Command lines pass through startChild(), which runs them in a login shell with a
 * launch receipt when one can be made; an interactive shell goes straight to startProgram(), where
 * both ways meet. Until adoption no one else answers for the terminal, so openTerminal() and
 * startProgram() discard it when they refuse, and callers return the reason.
 */
#include "SessionStarter.h"

#include "AgentCommandBuilder.h"
#include "AgentLaunchContext.h"
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppPaths.h"
#include "CLIPathResolver.h"
#include "Logger.h"
#include "LoginShell.h"
#include "LoginShellPath.h"
#include "ResumeIdProbe.h"
#include "RuntimeClock.h"
#include "SharedSettingKeys.h"
#include "SessionLaunchTarget.h"
#include "SessionTerminal.h"
#include "ShellCommandLine.h"
#include "UuidText.h"

#include <QDir>
#include <QPointer>

namespace {

// ["a", "b"]: how the memory server's arguments appear in the launch's console line.
QString quotedList(const QStringList& items)
{
    // Quotes inside an item are not escaped, so the text is for reading, not for parsing; an empty
    // list gives a bare pair of brackets.
    QStringList quoted;
    for (const QString& item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// The table is an abstract class and the context a QObject, so neither can be copied: both are
// held by reference and must outlive the starter.
SessionStarter::SessionStarter(SessionLaunchTarget& sessions, ResumeIdProbe& resumeIds, CLIPathResolver& tools,
                               LoginShellPath& loginShellPath, RuntimeClock& clock, QObject& context)
    : m_sessions(sessions), m_resumeIds(resumeIds), m_tools(tools), m_loginShellPath(loginShellPath), m_clock(clock),
      m_context(context)
{
}

SessionStarter::LaunchResult SessionStarter::start(const Agent& agent,
                                                             const std::optional<QString>& memoryContext,
                                                             const std::optional<QString>& memoryDbPath,
                                                             CLIProviderType provider)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, true);
    if (!opened.ok())
        return opened.reason();
    // Both names refer into `opened`, which therefore has to stay in scope until the terminal and
    // the path have been used for the last time.
    const auto& [toolPath, terminal] = opened.value();

    const QString workingDirectory = agent.effectiveDirectory();
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.agentSession(agent, provider, memoryContext, memoryDbPath, sessionId);
    if (command.memoryServerArguments.isEmpty())
        AgentProcessManager::log().info(QStringLiteral("WARNING: MCP config args empty — recall_memory will not be available"));
    else
        AgentProcessManager::log().info(QStringLiteral("MCP config args: ") + quotedList(command.memoryServerArguments));

    // The logged line is composed without the agent's custom flags, while the line that runs
    // includes them, so the two differ whenever an agent has such flags.
    AgentProcessManager::log().info(QStringLiteral("Launch command: ") + ShellCommandLine::compose(toolPath, command.arguments));
    const QString commandLine = ShellCommandLine::compose(toolPath, command.arguments, agent.customFlags);
    const auto started = startChild(sessionId, terminal, commandLine, command.environment, workingDirectory);
    // Stands before the failure return on purpose: a start that failed has to release the
    // AGENTS.md folder, and a start that worked has to hold it.
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, started.ok());
    if (!started.ok())
        return started.reason();

    const QDateTime startTime = registerNewSession(sessionId, agent.id, provider, terminal,
                                                   QStringLiteral("start(agent:memoryContext:memoryDbPath:provider:)"));
    // The probe gets the very start time that the record carries, so a transcript is matched
    // against the same moment in both places.
    m_resumeIds.start(sessionId, provider, workingDirectory, startTime);
    return sessionId;
}

// Works like start() without an agent: options that are not given become empty strings, and an
// empty folder makes startProgram() fall back to the home folder. The custom flags are handed to
// compose() apart from the built arguments, as in start().
SessionStarter::LaunchResult SessionStarter::startStandalone(const AgentModel& model,
                                                                       PermissionMode permissionMode,
                                                                       const std::optional<QString>& workingDirectory,
                                                                       const std::optional<QString>& systemPrompt,
                                                                       const std::optional<QString>& customFlags,
                                                                       CLIProviderType provider)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, true);
    if (!opened.ok())
        return opened.reason();
    const auto& [toolPath, terminal] = opened.value();

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.standaloneSession(model, permissionMode, folder,
                                                             systemPrompt.value_or(QString()), provider, sessionId);
    const QString commandLine =
        ShellCommandLine::compose(toolPath, command.arguments, customFlags.value_or(QString()));
    const auto started = startChild(sessionId, terminal, commandLine, command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, started.ok());
    if (!started.ok())
        return started.reason();

    // With no agent behind the session, its own id also serves as the record's agent id.
    const QDateTime startTime = registerNewSession(
        sessionId, sessionId, provider, terminal,
        QStringLiteral("startStandalone(model:permissionMode:workingDirectory:systemPrompt:customFlags:provider:)"));
    m_resumeIds.start(sessionId, provider, folder, startTime);
    return sessionId;
}

// No tool is resolved, as the line may run anything. For the same reason the record gets no
// provider and no search for a resume identifier is started, but the session still has to pass the
// concurrency limit.
SessionStarter::LaunchResult SessionStarter::startManual(const QString& rawCommand,
                                                                   const std::optional<QString>& workingDirectory)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openTerminal(sessionId, true);
    if (!opened.ok())
        return opened.reason();
    SessionTerminal* terminal = opened.value();

    // The line is the user's own shell text: it goes to the shell untouched, as a terminal would take it.
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    if (const auto started = startChild(sessionId, terminal, rawCommand, builder.manualSessionEnvironment(sessionId),
                                        workingDirectory.value_or(QString()));
        !started.ok())
        return started.reason();

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startManual(rawCommand:workingDirectory:)"));
    return sessionId;
}

// Here the shell itself is the child, started with -l alone, so startChild() with its receipt and
// its choice of shell is bypassed, and the concurrency limit is not applied. The optional command
// is not an argument of the shell: it is typed into the terminal later, which leaves an
// interactive shell open after it has run.
SessionStarter::LaunchResult SessionStarter::startShellTerminal(ShellType shell,
                                                                          const std::optional<QString>& workingDirectory,
                                                                          const std::optional<QString>& command)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openTerminal(sessionId, false);
    if (!opened.ok())
        return opened.reason();
    SessionTerminal* terminal = opened.value();

    // The stored shell stays as it is; a machine without it opens the usual fallback instead.
    const QString program = LoginShell::runnableShell(toRaw(shell));
    // A different path back means that a substitute was chosen; the launch carries on with it, and
    // the warning names both shells.
    if (program != toRaw(shell)) {
        AgentProcessManager::log().warning(QStringLiteral("%1 is not installed; session %2 opens %3 instead")
                                 .arg(toRaw(shell), UuidText::format(sessionId), program));
    }
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    if (const auto started = startProgram(terminal, program, {QStringLiteral("-l")}, builder.shellSessionEnvironment(),
                                        workingDirectory.value_or(QString())); !started.ok())
        return started.reason();

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startShellTerminal(shell:workingDirectory:command:)"));

    // Folder /w with command ls types a cd to the quoted /w, then "&& ls"; without a command,
    // "clear" takes its place. The && keeps the command from running in the wrong folder when the
    // cd fails. Command ls without a folder types just "ls", and with neither nothing is typed.
    // The final newline acts as the Enter key.
    const QString firstCommand = command.value_or(QString());
    QString firstInput;
    if (workingDirectory) {
        firstInput = QStringLiteral("cd ") + LoginShell::quote(*workingDirectory) + QStringLiteral(" && ")
            + (firstCommand.isEmpty() ? QStringLiteral("clear") : firstCommand) + QLatin1Char('\n');
    } else if (!firstCommand.isEmpty()) {
        firstInput = firstCommand + QLatin1Char('\n');
    }
    if (!firstInput.isEmpty()) {
        // The id is returned before the text is typed. The callback therefore captures copies of
        // the id and the text but not the terminal, whose pointer could be stale by the time the
        // delay is over.
        m_clock.runAfter(shellFirstInputDelay, &m_context,
                         [this, sessionId, firstInput] { typeShellFirstInput(sessionId, firstInput); });
    }
    return sessionId;
}

// Looks the terminal up afresh, since the session may have left the table during the delay; in
// that case the text is dropped.
void SessionStarter::typeShellFirstInput(const QUuid& sessionId, const QString& text)
{
    if (SessionTerminal* terminal = m_sessions.terminalView(sessionId))
        terminal->sendText(text);
}

// Keeps the id that the creation session already has, so the caller can find the stored session
// under it. The tool is Claude in every case, the concurrency limit is not applied, and no resume
// identifier is looked for. The folder is worked out on the text of the path alone:
// /p/.claude/agents becomes /p/.claude/agents/../.. and is cleaned to /p.
SessionStarter::LaunchResult SessionStarter::startCreationSession(const CreationSession& session,
                                                                            const QString& systemPrompt)
{
    const QUuid sessionId = session.id;
    const auto opened = openToolTerminal(CLIProviderType::Claude, sessionId, false);
    if (!opened.ok())
        return opened.reason();
    const auto& [toolPath, terminal] = opened.value();

    // The target is <root>/.claude/agents and the like: the tool works in <root>.
    const QString folder = QDir::cleanPath(session.targetDirectory + QStringLiteral("/../.."));
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.creationSession(systemPrompt);
    if (const auto started = startChild(sessionId, terminal, ShellCommandLine::compose(toolPath, command.arguments),
                                      command.environment, folder); !started.ok())
        return started.reason();

    registerNewSession(sessionId, sessionId, std::nullopt, terminal,
                       QStringLiteral("startCreationSession(session:systemPrompt:)"));
    return sessionId;
}

// Continues a stored session under its old id and record, with a new child and terminal. The
// resume identifier and the tool are checked before the old child is stopped, so a refusal for
// lack of either leaves a running session alone. A missing terminal or a failed start comes to
// light only after the stop. The concurrency limit is not checked, and no identifier search is
// needed, as the record already has one.
Result<void, ProcessManagerError> SessionStarter::resume(const QUuid& sessionId,
                                                               const std::optional<Agent>& agent,
                                                               const std::optional<QString>& memoryContext,
                                                               const std::optional<QString>& workingDirectory,
                                                               const std::optional<QString>& memoryDbPath)
{
    AgentProcess* record = m_sessions.process(sessionId);
    if (!record || !record->claudeResumeId())
        return ProcessManagerError::noResumeId();
    const CLIProviderType provider = record->cliProviderType();
    const std::optional<QString> toolPath = m_tools.resolve(provider);
    if (!toolPath)
        return ProcessManagerError::cliNotFound(provider);

    // The old child would otherwise run on without a record or terminal that answers for it.
    if (!record->status().isStopped())
        m_sessions.stop(sessionId, QStringLiteral("resume"));

    SessionTerminal* terminal = m_sessions.makeTerminal(sessionId);
    if (!terminal)
        return ProcessManagerError::startFailed(QStringLiteral("No terminal is available for sessions"));

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command =
        builder.continuedSession(AgentCommandBuilder::Continuation::Resume, agent, provider, *record->claudeResumeId(),
                                 memoryContext, folder, memoryDbPath, sessionId);
    // On failure the old terminal stays in place and its child's end still counts.
    const auto started = startChild(sessionId, terminal, ShellCommandLine::compose(*toolPath, command.arguments),
                                    command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, started.ok());
    if (!started.ok())
        return started.reason();

    // Must come before adoptStartedSession(): until then the table still returns the old terminal
    // for this id, afterwards it would return the new one, and the wrong terminal would be
    // detached.
    if (SessionTerminal* previous = m_sessions.terminalView(sessionId))
        previous->detachFromWindow();
    // The record is marked as running, and its end time cleared, only once the new child has
    // started, so a failed start never shows the session as running again.
    record->setStatus(AgentProcessStatus::running());
    record->setStoppedAt(std::nullopt);
    // Hands back the record the table already knows rather than a new one, so its agent id and
    // provider carry over. The start time passed along is that of the resume.
    m_sessions.adoptStartedSession(sessionId, record, terminal, m_clock.now(),
                           QStringLiteral("resume(sessionId:agent:memoryContext:workingDirectory:memoryDbPath:)"));
    return {};
}

// Takes the resume identifier, agent id and provider from the source's record and changes nothing
// there: the source may go on running, and the fork becomes a session with an id of its own.
SessionStarter::LaunchResult SessionStarter::forkSession(const QUuid& sourceSessionId,
                                                                   const std::optional<Agent>& agent,
                                                                   const std::optional<QString>& memoryContext,
                                                                   const std::optional<QString>& workingDirectory,
                                                                   const std::optional<QString>& memoryDbPath)
{
    const AgentProcess* source = m_sessions.process(sourceSessionId);
    if (!source || !source->claudeResumeId())
        return ProcessManagerError::noResumeId();
    return launchFork(*source->claudeResumeId(), source->agentId(), agent, memoryContext, workingDirectory,
                      memoryDbPath, source->cliProviderType(),
                      QStringLiteral("forkSession(sourceSessionId:agent:memoryContext:workingDirectory:memoryDbPath:)"));
}

// Needs no record in the table: the caller supplies the identifier, agent id and provider that
// forkSession() would read from one.
SessionStarter::LaunchResult SessionStarter::forkFromHistory(const QString& resumeId, const QUuid& agentId,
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

// The shared path of both forks. `agentId` is what the new record carries, even when `agent` is
// empty; `agent` itself goes only into the building of the command. `launcherName` tells the table
// which of the two entry points was used.
SessionStarter::LaunchResult SessionStarter::launchFork(const QString& resumeId, const QUuid& agentId,
                                                                  const std::optional<Agent>& agent,
                                                                  const std::optional<QString>& memoryContext,
                                                                  const std::optional<QString>& workingDirectory,
                                                                  const std::optional<QString>& memoryDbPath,
                                                                  CLIProviderType provider, const QString& launcherName)
{
    const QUuid sessionId = QUuid::createUuid();
    const auto opened = openToolTerminal(provider, sessionId, false);
    if (!opened.ok())
        return opened.reason();
    const auto& [toolPath, terminal] = opened.value();

    const QString folder = workingDirectory.value_or(QString());
    const AgentCommandBuilder builder(AgentLaunchContext::current(m_loginShellPath));
    const SessionCommand command = builder.continuedSession(AgentCommandBuilder::Continuation::Fork, agent, provider,
                                                            resumeId, memoryContext, folder, memoryDbPath, sessionId);
    const auto started = startChild(sessionId, terminal, ShellCommandLine::compose(toolPath, command.arguments),
                                  command.environment, folder);
    holdAgentsMd(sessionId, command.temporaryAgentsMdFolder, started.ok());
    if (!started.ok())
        return started.reason();

    const QDateTime startTime = registerNewSession(sessionId, agentId, provider, terminal, launcherName);
    // A codex fork's identifier comes from its output or its exit: its day folders cannot tell a fork
    // from the conversation it came from.
    if (provider == CLIProviderType::Claude)
        m_resumeIds.start(sessionId, provider, folder, startTime);
    return sessionId;
}

// Agent, standalone and manual sessions ask for the limit check; shells, creation sessions and
// forks do not. The terminal is made before the check, so a refusal has to discard it again, and a
// lack of terminals is reported ahead of a reached limit.
Result<SessionTerminal*, ProcessManagerError> SessionStarter::openTerminal(const QUuid& sessionId,
                                                                                      bool checkLimit)
{
    SessionTerminal* terminal = m_sessions.makeTerminal(sessionId);
    if (!terminal)
        return ProcessManagerError::startFailed(QStringLiteral("No terminal is available for sessions"));
    if (checkLimit && concurrencyLimitReached()) {
        discardTerminalView(terminal);
        return ProcessManagerError::concurrencyLimitReached();
    }
    return terminal;
}

// Resolves the tool first, so that a missing tool costs no terminal and leaves nothing to discard.
Result<SessionStarter::ToolTerminal, ProcessManagerError>
SessionStarter::openToolTerminal(CLIProviderType provider, const QUuid& sessionId, bool checkLimit)
{
    const std::optional<QString> toolPath = m_tools.resolve(provider);
    if (!toolPath)
        return ProcessManagerError::cliNotFound(provider);
    const auto opened = openTerminal(sessionId, checkLimit);
    if (!opened.ok())
        return opened.reason();
    return ToolTerminal{*toolPath, opened.value()};
}

// Only for a terminal that has not been adopted: the table deletes it together with its
// pseudo-terminal, so the pointer must not be used afterwards.
void SessionStarter::discardTerminalView(SessionTerminal* terminal)
{
    m_sessions.discardTerminal(terminal);
}

// A limit of zero or less means no limit. The session being opened is not stored yet and so does
// not count itself: with a limit of 3, two live sessions let a third start, while three refuse a
// fourth.
bool SessionStarter::concurrencyLimitReached() const
{
    const int limit = Settings::shared().value(SharedSettingKeys::maxConcurrentAgents);
    if (limit <= 0)
        return false;
    return m_sessions.liveSessionCount() >= limit;
}

// Runs a command line through the login shell. On failure the terminal is already gone, because
// startProgram() has discarded it, and nothing has been noted with the table.
Result<void, ProcessManagerError> SessionStarter::startChild(const QUuid& sessionId, SessionTerminal* terminal,
                                                                   const QString& commandLine,
                                                                   const QStringList& environment,
                                                                   const QString& workingDirectory)
{
    const QString shell = LoginShell::program();
    if (const std::optional<QString> passedOver = LoginShell::passedOverShell()) {
        AgentProcessManager::log().warning(QStringLiteral("SHELL %1 cannot run a command line with -l -c; session %2 runs in %3 instead")
                                 .arg(*passedOver, UuidText::format(sessionId), shell));
    }
    // The receipt is optional: without one the plain line runs in an unchanged environment. The
    // environment entry and the wrapped line belong together, so both hang on the same test.
    const std::optional<LaunchReceipt> receipt =
        LaunchReceipt::inFolder(AppPaths::privateTemporaryDirectory(QStringLiteral("launch-receipts")));
    QStringList childEnvironment = environment;
    if (receipt)
        childEnvironment << receipt->environmentEntry();
    const QString shellCommand = receipt ? LaunchReceipt::commandLine(commandLine) : commandLine;
    if (const auto started = startProgram(terminal, shell, LoginShell::arguments(shellCommand), childEnvironment,
                                          workingDirectory);
        !started.ok())
        return started;
    // Comes after the start because noting a launch deletes the earlier receipt, which a failed
    // resume must leave in place. It is called without a receipt too, so that an old one does not
    // answer for the new child. A new session is not adopted at this point, so the table has to
    // accept an id it does not hold yet.
    m_sessions.noteShellLaunch(sessionId, shell, receipt);
    return {};
}

// The one place where a child is started. On failure it logs the reason, discards the terminal and
// turns the text into a startFailed error, so a caller must neither touch nor discard the terminal
// again.
Result<void, ProcessManagerError> SessionStarter::startProgram(SessionTerminal* terminal,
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
    if (const Result<void> started = m_sessions.startChildOf(terminal, launch); !started.ok()) {
        AgentProcessManager::log().warning(started.error());
        discardTerminalView(terminal);
        return ProcessManagerError::startFailed(started.error());
    }
    return {};
}

// To be called only when the child is running, since it records the current time as the start.
// That time is returned so that callers can pass the same value to the resume identifier search
// instead of reading the clock twice.
QDateTime SessionStarter::registerNewSession(const QUuid& sessionId, const QUuid& recordAgentId,
                                                  std::optional<CLIProviderType> provider, SessionTerminal* terminal,
                                                  const QString& launcherName)
{
    const QDateTime startTime = m_clock.now();
    // Not deleted here: the table owns the record once adoptStartedSession() has taken it.
    auto* record = new AgentProcess(recordAgentId);
    record->setStartedAt(startTime);
    // Without a provider the record keeps the value it was constructed with.
    if (provider)
        record->setCliProviderType(*provider);
    m_sessions.adoptStartedSession(sessionId, record, terminal, startTime, launcherName);
    return startTime;
}

// Settles the AGENTS.md folder of a launch whichever way the start went; a command that used no
// such folder needs nothing. Releasing does not disturb another session in the same folder, as the
// table keeps the block while a session still holds it.
void SessionStarter::holdAgentsMd(const QUuid& sessionId, const std::optional<QString>& folder, bool started)
{
    if (!folder)
        return;
    if (started)
        m_sessions.holdAgentsMd(sessionId, *folder);
    else
        m_sessions.releaseAgentsMdFolder(*folder);
}

