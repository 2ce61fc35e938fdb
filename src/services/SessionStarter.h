#pragma once

#include "Agent.h"
#include "AgentModel.h"
#include "CLIProviderType.h"
#include "CreationSession.h"
#include "PermissionMode.h"
#include "ProcessManagerError.h"
#include "Result.h"
#include "ShellType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <optional>

class AgentProcess;
class CLIPathResolver;
class LoginShellPath;
class QObject;
class ResumeIdProbe;
class RuntimeClock;
class SessionLaunchTarget;
class SessionTerminal;

// Launches the process manager's sessions: finds the tool, has the session's terminal made, starts the
// child through the login shell and hands the new record and terminal to the session table. A refused
// launch leaves nothing behind. It reaches the table only through SessionLaunchTarget. The process
// manager is a starter, so that each launcher is declared here only.
class SessionStarter {
public:
    // The new session's id, or why the launch was refused (failureOf() words it for the user).
    using LaunchResult = Result<QUuid, ProcessManagerError>;
    // A shell terminal's first input waits this long, so that the caller has shown its tab.
    static constexpr std::chrono::milliseconds shellFirstInputDelay {300};

    // A shell terminal's first input is typed on `clock`, unless `context` is gone by then.
    SessionStarter(SessionLaunchTarget& sessions, ResumeIdProbe& resumeIds, CLIPathResolver& tools,
                   LoginShellPath& loginShellPath, RuntimeClock& clock, QObject& context);

    // Starts `agent` with its tool in a new terminal through the login shell and returns the new
    // session id; refuses without leaving anything behind when the tool cannot be found, the
    // "maxConcurrentAgents" limit is reached or the shell cannot be started. Like every launcher it
    // returns once the child runs, and reads the login shell's PATH: the store asks whenLaunchPathKnown()
    // first, so that the GUI thread never waits for it.
    [[nodiscard]] LaunchResult start(const Agent& agent, const std::optional<QString>& memoryContext,
                       const std::optional<QString>& memoryDbPath, CLIProviderType provider);

    // The other kinds of session; each gets a new session id (a creation session uses its own id) and
    // a record whose agent id is that session id. Standalone and manual sessions count against the
    // "maxConcurrentAgents" limit; shell terminals and creation sessions are never refused by it.
    // `claude` or `codex` without an agent definition, with the model, permissions, folder, system
    // prompt and custom flags (extra arguments, see ShellCommandLine::splitFlags()) chosen on the spot.
    [[nodiscard]] LaunchResult startStandalone(const AgentModel& model, PermissionMode permissionMode,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& systemPrompt, const std::optional<QString>& customFlags,
                                 CLIProviderType provider);
    // The user's own command line, run by the login shell exactly as typed.
    [[nodiscard]] LaunchResult startManual(const QString& rawCommand, const std::optional<QString>& workingDirectory);
    // An interactive login shell; shellFirstInputDelay later it changes to the folder and types
    // `command`, when given. Fails only when the shell itself cannot start.
    [[nodiscard]] LaunchResult startShellTerminal(ShellType shell, const std::optional<QString>& workingDirectory,
                                    const std::optional<QString>& command);
    // `claude` asked by `systemPrompt` to write a new agent or skill into the session's target folder;
    // it runs in the folder that holds the target's ".claude" or ".codex" folder.
    [[nodiscard]] LaunchResult startCreationSession(const CreationSession& session, const QString& systemPrompt);

    // Continues a session's conversation in place, under the same session id and with a new terminal.
    // A session whose child still runs is stopped first, so that no child is left without its record.
    [[nodiscard]] Result<void, ProcessManagerError> resume(const QUuid& sessionId, const std::optional<Agent>& agent,
                                              const std::optional<QString>& memoryContext,
                                              const std::optional<QString>& workingDirectory,
                                              const std::optional<QString>& memoryDbPath);
    // Continues a session's conversation in a new session; the source session is left as it is.
    [[nodiscard]] LaunchResult forkSession(const QUuid& sourceSessionId, const std::optional<Agent>& agent,
                             const std::optional<QString>& memoryContext,
                             const std::optional<QString>& workingDirectory,
                             const std::optional<QString>& memoryDbPath);
    // Continues a conversation of the history (the tool's own identifier) in a new session.
    [[nodiscard]] LaunchResult forkFromHistory(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                                 const std::optional<QString>& memoryContext,
                                 const std::optional<QString>& workingDirectory,
                                 const std::optional<QString>& memoryDbPath, CLIProviderType provider);

protected:
    // Never ended through a pointer to this part of the process manager.
    ~SessionStarter() = default;

private:
    // The steps every launcher shares, in the order a launch takes them.
    // Deletes a terminal that a refused launch created.
    void discardTerminalView(SessionTerminal* terminal);
    // The "maxConcurrentAgents" setting, when above 0, against the sessions that are not stopped.
    bool concurrencyLimitReached() const;
    // Runs `commandLine` in the login shell (`-l -c`) in the session's new terminal; when it cannot
    // start, the terminal is discarded and the error returned.
    Result<void, ProcessManagerError> startChild(const QUuid& sessionId, SessionTerminal* terminal,
                                                  const QString& commandLine, const QStringList& environment,
                                                  const QString& workingDirectory);
    // Runs `program` itself with `arguments` in the session's new terminal; as startChild() otherwise.
    Result<void, ProcessManagerError> startProgram(SessionTerminal* terminal, const QString& program,
                                                    const QStringList& arguments, const QStringList& environment,
                                                    const QString& workingDirectory);
    // A new terminal from the table, then the "maxConcurrentAgents" limit when `checkLimit`; nothing is left
    // behind when the launch is refused.
    Result<SessionTerminal*, ProcessManagerError> openTerminal(const QUuid& sessionId, bool checkLimit);
    // The tool's path, then openTerminal(): the first steps of every launch that runs an agent tool.
    struct ToolTerminal {
        QString toolPath;
        SessionTerminal* terminal = nullptr;
    };
    Result<ToolTerminal, ProcessManagerError> openToolTerminal(CLIProviderType provider,
                                                                     const QUuid& sessionId, bool checkLimit);
    // The fork of a conversation into a new session with the given record agent id.
    LaunchResult launchFork(const QString& resumeId, const QUuid& agentId, const std::optional<Agent>& agent,
                            const std::optional<QString>& memoryContext, const std::optional<QString>& workingDirectory,
                            const std::optional<QString>& memoryDbPath, CLIProviderType provider,
                            const QString& launcherName);
    // Types a shell terminal's first input, when the terminal is still there.
    void typeShellFirstInput(const QUuid& sessionId, const QString& text);
    // A new record for a freshly started session (its agent id, and its tool when one runs), handed to
    // the table; the start time.
    QDateTime registerNewSession(const QUuid& sessionId, const QUuid& recordAgentId,
                                 std::optional<CLIProviderType> provider, SessionTerminal* terminal,
                                 const QString& launcherName);
    // A codex session's AGENTS.md block is kept while a session started in that folder runs; a launch
    // that failed takes it out again unless another session holds it.
    void holdAgentsMd(const QUuid& sessionId, const std::optional<QString>& folder, bool started);

    SessionLaunchTarget& m_sessions;
    ResumeIdProbe& m_resumeIds;
    CLIPathResolver& m_tools;
    LoginShellPath& m_loginShellPath;
    RuntimeClock& m_clock;
    QObject& m_context;
};
