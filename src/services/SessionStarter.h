#pragma once

#include "Agent.h"
#include "AgentModel.h"
#include "CLIProviderType.h"
#include "CreationSession.h"
#include "PermissionMode.h"
#include "ProcessManagerError.h"
#include "ShellType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

class AgentProcess;
class AgentProcessManager;
class SessionTerminal;

// Launches the process manager's sessions: finds the tool, makes the session's terminal, starts the
// child through the login shell and registers the new record and terminal with the manager. A
// refused launch leaves nothing behind. It is a part of the manager and works on its session table.
class SessionStarter {
public:
    using LaunchResult = std::variant<QUuid, ProcessManagerError>;

    explicit SessionStarter(AgentProcessManager& manager);

    // The launchers; AgentProcessManager tells what each does.
    LaunchResult start(const Agent& agent, const std::optional<QString>& memoryContext,
                       const std::optional<QString>& memoryDbPath, CLIProviderType provider);
    LaunchResult startStandalone(const AgentModel& model, PermissionMode permissionMode,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& systemPrompt, const std::optional<QString>& customFlags,
                                 CLIProviderType provider);
    LaunchResult startManual(const QString& rawCommand, const std::optional<QString>& workingDirectory);
    LaunchResult startShellTerminal(ShellType shell, const std::optional<QString>& workingDirectory,
                                    const std::optional<QString>& command);
    LaunchResult startCreationSession(const CreationSession& session, const QString& systemPrompt);
    std::optional<ProcessManagerError> resume(const QUuid& sessionId, const std::optional<Agent>& agent,
                                              const std::optional<QString>& memoryContext,
                                              const std::optional<QString>& workingDirectory,
                                              const std::optional<QString>& memoryDbPath);
    LaunchResult forkSession(const QUuid& sourceSessionId, const std::optional<Agent>& agent,
                             const std::optional<QString>& memoryContext,
                             const std::optional<QString>& workingDirectory,
                             const std::optional<QString>& memoryDbPath);
    LaunchResult forkFromHistory(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                                 const std::optional<QString>& memoryContext,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& memoryDbPath, CLIProviderType provider);

private:
    // The steps every launcher shares, in the order a launch takes them.
    // A new terminal for the session, themed and wired to the manager; not yet stored.
    SessionTerminal* createTerminalView(const QUuid& sessionId);
    // Deletes a terminal that a refused launch created.
    void discardTerminalView(SessionTerminal* terminal);
    // The "maxConcurrentAgents" setting, when above 0, against the sessions that are not stopped.
    bool concurrencyLimitReached() const;
    // Runs `commandLine` in the login shell (`-l -c`) in the session's new terminal; when it cannot
    // start, the terminal is discarded and the error returned.
    std::optional<ProcessManagerError> startChild(const QUuid& sessionId, SessionTerminal* terminal,
                                                  const QString& commandLine, const QStringList& environment,
                                                  const QString& workingDirectory);
    // Runs `program` itself with `arguments` in the session's new terminal; as startChild() otherwise.
    std::optional<ProcessManagerError> startProgram(SessionTerminal* terminal, const QString& program,
                                                    const QStringList& arguments, const QStringList& environment,
                                                    const QString& workingDirectory);
    // createTerminalView(), then the "maxConcurrentAgents" limit when `checkLimit`; nothing is left
    // behind when the launch is refused.
    std::variant<SessionTerminal*, ProcessManagerError> openTerminal(const QUuid& sessionId, bool checkLimit);
    // The tool's path, then openTerminal(): the first steps of every launch that runs an agent tool.
    struct ToolTerminal {
        QString toolPath;
        SessionTerminal* terminal = nullptr;
    };
    std::variant<ToolTerminal, ProcessManagerError> openToolTerminal(CLIProviderType provider,
                                                                     const QUuid& sessionId, bool checkLimit);
    // The fork of a conversation into a new session with the given record agent id.
    LaunchResult launchFork(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                            const std::optional<QString>& memoryContext, const std::optional<QString>& workingDirectory,
                            const std::optional<QString>& memoryDbPath, CLIProviderType provider,
                            const QString& launcherName);
    // Types a shell terminal's first input, when the terminal is still there.
    void typeShellFirstInput(const QUuid& sessionId, const QString& text);
    // Logs the start, stores the record and terminal with the start time and starts the turn.
    void registerStartedSession(const QUuid& sessionId, AgentProcess* record, SessionTerminal* terminal,
                                const QDateTime& startTime, const QString& launcherName);
    // A new record for a freshly started session (its agent id, and its tool when one runs), stored
    // by registerStartedSession(); the start time.
    QDateTime registerNewSession(const QUuid& sessionId, const QUuid& recordAgentId,
                                 std::optional<CLIProviderType> provider, SessionTerminal* terminal,
                                 const QString& launcherName);
    // A codex session's AGENTS.md block is kept while a session started in that folder runs; a launch
    // that failed takes it out again unless another session holds it.
    void holdAgentsMd(const QUuid& sessionId, const std::optional<QString>& folder, bool started);

    AgentProcessManager& m_manager;
};
