/*
 * Answers a request to open another session beside a running one and hand it a prompt. After the
 * prompt and directory are checked, the request takes one of three routes: a named agent, a copy
 * of the source session's agent, or a plain session. The routes meet in one `finish` callback,
 * which names the tab, stores the prompt for later delivery and sends the reply. Launches report
 * through callbacks, so the values needed afterwards are captured by copy.
 */
#include "AppState.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "SessionHistoryService.h"
#include "SplitAgentResolver.h"
#include "TranscriptLocator.h"
#include "TypedText.h"
#include "UuidText.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// A missing field and an empty one both become an empty string; callers that must tell them apart
// test the optional itself.
QString text(const std::optional<std::string>& field)
{
    return field ? QString::fromStdString(*field) : QString();
}

SessionControlResponse failure(const QString& message)
{
    return SessionControlResponse::failure(message.toStdString());
}

// Lets launches that report a `LaunchResult` share the `Result` callback used for resolver
// failures.
Result<QUuid> asResult(const SessionLauncher::LaunchResult& launched)
{
    if (!launched.ok())
        return failureOf(launched.reason());
    return launched.value();
}

}  // namespace

void AppState::handleSessionSplitRequest(const SessionControlRequest& request,
                                         const std::function<void(const SessionControlResponse&)>& reply)
{
    const QString prompt = text(request.prompt);
    // Trimming is for the test alone: a prompt of blanks is refused, but a valid one is passed on
    // with its whitespace intact.
    if (prompt.trimmed().isEmpty())
        return reply(failure(QStringLiteral("prompt is required")));
    std::optional<QString> workingDirectory;
    // An empty directory counts as not given, so the later fallbacks apply. One that is given but
    // missing fails the request before anything is launched.
    if (request.cwd && !request.cwd->empty()) {
        const QString cwd = text(request.cwd);
        if (!QFileInfo(cwd).isDir())
            return reply(failure(QStringLiteral("working directory not found: ") + cwd));
        workingDirectory = cwd;
    }
    const std::optional<QString> callerDirectory =
        request.callerDirectory ? std::optional<QString>(text(request.callerDirectory)) : std::nullopt;
    const QString title = text(request.title).trimmed();
    // Left untrimmed because `launchSplitAgent` tries the exact name first.
    const QString agentName = text(request.agent);

    // A plain session is named by the title; an agent's tab gets it as its own name.
    const auto finish = [this, title, prompt, reply](const Result<QUuid>& launched, bool namedByTitle) {
        if (!launched.ok())
            return reply(failure(launched.error()));
        const QUuid sessionId = launched.value();
        // Skipped for a plain session, which was created under the title already.
        if (!title.isEmpty() && !namedByTitle)
            sessionActions().renameSession(sessionId, title);
        // The prompt is kept, not sent: a new session may not be ready for input. It is delivered
        // when the session reports that it waits for input.
        m_sessionTabs->addHandoffPrompt(sessionId, prompt);
        SessionControlResponse response = SessionControlResponse::success();
        response.sessionId = UuidText::format(sessionId).toStdString();
        // Success therefore means that the session was launched, not that it has received the
        // prompt.
        reply(response);
    };
    if (!agentName.trimmed().isEmpty()) {
        // A named agent takes precedence over the source session, whose agent and model are not
        // consulted on this route.
        launchSplitAgent(agentName, workingDirectory, callerDirectory,
                         [finish](const Result<QUuid>& launched) { finish(launched, false); });
        return;
    }
    // An id that cannot be parsed or has no tab is no error; the request goes on to a plain
    // session with no inherited model.
    const std::optional<QUuid> sourceId = UuidText::parse(text(request.sourceSessionId));
    const std::optional<AgentSession> sourceTab = sourceId ? m_sessionTabs->openTab(*sourceId) : std::nullopt;
    const std::optional<QString> model = sourceTab ? runningClaudeModel(*sourceTab) : std::nullopt;
    const std::optional<Agent> agent = sourceTab ? catalogues().agentForSession(*sourceTab) : std::nullopt;
    // An agent with a raw command is not copied; such a request gets a plain session.
    if (agent && (!agent->rawCommand || agent->rawCommand->isEmpty())) {
        // The overrides go into a copy, so the catalogue's agent keeps its own directory and
        // model.
        Agent copy = *agent;
        if (workingDirectory)
            copy.localDirectory = *workingDirectory;
        if (model)
            copy.model = AgentModel::custom(*model);
        // The provider comes from the source tab, which may run under another one than the agent's
        // default.
        launcher().launchAgentSession(copy, sourceTab->cliProviderType, std::nullopt,
                                      [finish](const SessionLauncher::LaunchResult& launched) {
                                          finish(asResult(launched), false);
                                      });
        return;
    }
    // The plain session is started inside the callback, once the launch path is available. `true`
    // tells `finish` that the title has been used.
    launcher().withLaunchPath([this, finish, title, workingDirectory, model] {
        finish(startPlainSplitSession(title, workingDirectory, model), true);
    });
}

void AppState::launchSplitAgent(const QString& name, const std::optional<QString>& workingDirectory,
                                const std::optional<QString>& callerDirectory,
                                std::function<void(const Result<QUuid>&)> launched)
{
    // The requested directory comes before the caller's, and missing ones are left out. With
    // neither given, the resolver gets an empty list.
    QStringList searchDirectories;
    for (const std::optional<QString>& directory : {workingDirectory, callerDirectory}) {
        if (directory)
            searchDirectories.append(*directory);
    }
    const SplitAgentResolver resolver(catalogues().agents());
    auto resolved = resolver.resolve(name, searchDirectories);
    // A name may end in a blank of its own; one typed with blanks around it is found without them.
    if (!resolved.ok() && name.trimmed() != name)
        resolved = resolver.resolve(name.trimmed(), searchDirectories);
    // The callback is invoked before it is moved into the launch below, so each path reports
    // through a live one.
    if (!resolved.ok())
        return launched(resolved.reason());
    Agent agent = resolved.value();

    const QString root = agent.projectRootDirectory();
    // The tests run left to right, so a project is registered just for a project-scoped agent with
    // a known root.
    if (agent.scope == AgentScope::Project && !root.isEmpty() && scope().registerProjectIfNeeded(root)) {
        // Registering may have reloaded the catalogue, which now holds the agent under its own identity.
        agent = SplitAgentResolver(catalogues().agents()).preferLoaded(agent);
    }
    // An explicit directory overrides the agent's own. The caller's merely fills a gap: an agent
    // set to /a and called from /b stays in /a, while one with no directory starts in /b.
    if (workingDirectory)
        agent.localDirectory = *workingDirectory;
    else if (callerDirectory && agent.effectiveDirectory().isEmpty())
        agent.localDirectory = *callerDirectory;
    launcher().launchAgentSession(agent, agent.defaultProvider, std::nullopt,
                                  [launched = std::move(launched)](const SessionLauncher::LaunchResult& result) {
                                      launched(asResult(result));
                                  });
}

Result<QUuid> AppState::startPlainSplitSession(const QString& title, const std::optional<QString>& workingDirectory,
                                               const std::optional<QString>& model)
{
    // Without a requested directory the selected project's folder is used; if no single project is
    // selected, the directory stays unset.
    std::optional<QString> directory = workingDirectory;
    if (!directory && scope().projectSelection().isProject())
        directory = scope().projectSelection().project()->folderPath();
    // The provider is fixed to Claude, which fits the model passed in: `runningClaudeModel` yields
    // one for Claude tabs alone.
    return asResult(launcher().appendStandaloneSession(
        {title.isEmpty() ? QStringLiteral("Split Session") : title, model ? AgentModel::custom(*model) : AgentModel::inherit(),
         PermissionMode::Default, directory, std::nullopt, std::nullopt, CLIProviderType::Claude}));
}

std::optional<QString> AppState::runningClaudeModel(const AgentSession& tab) const
{
    // The transcript is looked up by resume id and working directory, so a tab lacking either has
    // no model to report. The caller then falls back to the agent's own or the inherited model.
    if (tab.cliProviderType != CLIProviderType::Claude || tab.workingDirectory.isEmpty())
        return std::nullopt;
    const AgentProcess* process = m_processManager->process(tab.id);
    if (!process || !process->claudeResumeId())
        return std::nullopt;
    return TranscriptLocator::latestClaudeModel(*process->claudeResumeId(), tab.workingDirectory);
}
