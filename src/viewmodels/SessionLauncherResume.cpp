/*
 * Continues earlier sessions, either in place or as a fork, starting from an open tab or from a
 * history entry. Each path finds the agent and folder, lets withLaunchMemory read the memory, and
 * starts the process in the callback before it touches tabs or panes. Because things may change
 * during that read, the callbacks for open tabs and for resuming from history look up their source
 * again. The two history paths share the agent lookup and the opening of the new tab. Resuming
 * uses up the entry's resume identifier, whereas forking leaves it in place.
 */
#include "SessionLauncher.h"

#include "AppState.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "StoreServices.h"

#include "AgentConfigService.h"
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "DefinitionFile.h"
#include "SessionHistoryService.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QDir>

namespace {

// An empty text counts as absent, so that callers can rely on value_or or a plain test for their
// fallback.
std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// The entry as the history holds it now: a list or menu may still show a copy from before the entry's
// resume identifier was used up.
SessionRecord currentEntry(const SessionHistoryService& history, const SessionRecord& record)
{
    for (const SessionRecord& entry : history.records()) {
        if (entry.id == record.id)
            return entry;
    }
    // An entry that has left the history is still served from the caller's copy, including the
    // resume identifier in that copy.
    return record;
}

// A history entry continues in its project's folder, else in the home folder.
QString historyWorkingDirectory(const SessionRecord& record)
{
    return nonEmpty(record.projectPath).value_or(QDir::homePath());
}

}  // namespace

// Resumes the session under its own id, so the tab is kept and only moves to the active pane. An
// id without an open tab is ignored.
void SessionLauncher::resumeSession(const QUuid& requestedId)
{
    // A copy: a view passes the id it shows, and the views follow the move below before it is done.
    const QUuid sessionId = requestedId;
    const std::optional<AgentSession> tab = m_store.sessionTabs().openTab(sessionId);
    if (!tab)
        return;
    const std::optional<Agent> agent = m_store.catalogues().agentForSession(*tab);
    const std::optional<QString> folder = nonEmpty(tab->workingDirectory);
    // Id, agent and folder are captured as copies, since the callback may run after this method
    // has returned.
    withLaunchMemory(agent, folder, [this, sessionId, agent, folder](const std::optional<QString>& context,
                                                                     const std::optional<QString>& databasePath) {
        // The tab may have been closed while its memory was read.
        if (!m_store.sessionTabs().openTab(sessionId))
            return;
        if (const auto resumed = processManager().resume(sessionId, agent, context, folder, databasePath);
            !resumed.ok()) {
            // On failure the tab stays in its pane and no selection changes, because the move
            // comes only after a successful resume.
            m_store.window().setErrorMessage(resumed.error());
            return;
        }
        // As a move, so that the pane the tab leaves does not keep it selected.
        m_store.navigation().moveSession(sessionId, m_store.panes().activePaneId());
        PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&](PaneState& pane) {
            pane.selectedSessionId = sessionId;
            // A session without an agent clears the pane's agent selection, so that no agent from
            // an earlier session stays selected beside it.
            pane.selectedAgentId = agent ? std::optional<QUuid>(agent->id) : std::nullopt;
            pane.centerPane = CenterPane::Terminal;
        });
    });
}

// Starts a second session from an open tab and leaves the source tab as it is. The fork gets a new
// id from the process manager and its own history entry.
void SessionLauncher::forkSession(const QUuid& sessionId)
{
    const std::optional<AgentSession> tab = m_store.sessionTabs().openTab(sessionId);
    if (!tab)
        return;
    const std::optional<Agent> agent = m_store.catalogues().agentForSession(*tab);
    const std::optional<QString> folder = nonEmpty(tab->workingDirectory);
    withLaunchMemory(agent, folder, [this, sessionId, agent, folder](const std::optional<QString>& context,
                                                                     const std::optional<QString>& databasePath) {
        // The source as it is now: it may have moved, or been closed, while its memory was read.
        const std::optional<AgentSession> source = m_store.sessionTabs().openTab(sessionId);
        if (!source)
            return;
        // Agent and folder are those found before the memory was read, matching the context and
        // database path read for them; the tab fields below come from the source as it is now.
        const auto result = processManager().forkSession(sessionId, agent, context, folder, databasePath);
        if (!result.ok()) {
            m_store.window().setErrorMessage(result.error());
            return;
        }

        AgentSession fork;
        fork.id = result.value();
        fork.agentId = source->agentId;
        fork.agentName = source->agentName;
        fork.agentFilePath = source->agentFilePath;
        fork.startedAt = m_store.clock().now();
        fork.workingDirectory = source->workingDirectory;
        fork.cliProviderType = source->cliProviderType;
        // The fork goes to the pane that holds the source now, which need not be the active one.
        fork.paneId = source->paneId;
        QList<AgentSession> sessions = m_store.sessionTabs().activeSessions();
        sessions.append(fork);
        // The tab has to be in the list before the pane is told to select it below.
        m_store.sessionTabs().setActiveSessions(sessions);
        m_store.sessionHistoryService().recordSessionStart(fork);

        // The fork sits beside its source; a pane selects only its own tabs, so that pane takes the focus.
        m_store.panes().setActivePaneId(fork.paneId);
        PaneUpdates::apply(m_store.panes(), fork.paneId, [&fork](PaneState& pane) {
            pane.selectedSessionId = fork.id;
            pane.centerPane = CenterPane::Terminal;
        });
    });
}

// Resumes a history entry as a new tab with a new session id. The entry is read afresh twice:
// here, against an outdated copy in a view, and again in the callback, against a second request
// during the wait.
void SessionLauncher::resumeFromHistory(const SessionRecord& given)
{
    const SessionRecord record = currentEntry(m_store.sessionHistoryService(), given);
    if (!record.claudeResumeId) {
        m_store.window().setErrorMessage(QStringLiteral("This session cannot be resumed (no resume ID)."));
        return;
    }
    // An entry without a project passes no folder to the memory lookup, while the process itself
    // falls back to the home folder.
    withLaunchMemory(agentFinderForRecord(record), nonEmpty(record.projectPath),
                     [this, record](const std::optional<Agent>& agent, const std::optional<QString>& context,
                                    const std::optional<QString>& databasePath) {
        // A second resume asked for meanwhile finds the identifier used up.
        if (!currentEntry(m_store.sessionHistoryService(), record).claudeResumeId)
            return;
        // An entry that names no provider is continued with Claude.
        const CLIProviderType provider = record.cliProviderType.value_or(CLIProviderType::Claude);
        const QUuid sessionId = QUuid::createUuid();
        // Without an agent the session's own id stands in for the agent id;
        // openHistoryContinuation fills the tab by the same rule.
        auto* process = new AgentProcess(agent ? agent->id : sessionId);
        process->setStartedAt(m_store.clock().now());
        // The call to resume below passes only the session id, so the identifier has to be on the
        // record, and the record registered, before that call.
        process->setClaudeResumeId(record.claudeResumeId);
        process->setCliProviderType(provider);
        processManager().registerProcess(sessionId, process);
        if (const auto resumed =
                processManager().resume(sessionId, agent, context, historyWorkingDirectory(record), databasePath);
            !resumed.ok()) {
            // The record was registered only for this attempt, so a failure takes it out again.
            // The entry also loses its identifier and cannot be resumed or forked from then on.
            processManager().removeProcess(sessionId);
            m_store.sessionHistoryService().clearResumeId(record.id);
            m_store.window().setErrorMessage(QStringLiteral("Failed to resume session: ") + resumed.error());
            return;
        }
        openHistoryContinuation(sessionId, record, agent, provider);
        // The live tab has its own entry now; the old one no longer offers a resume.
        m_store.sessionHistoryService().clearResumeId(record.id);
    });
}

// Starts a new session from a history entry and keeps the entry's resume identifier, so the same
// entry can be forked again or resumed later. For that reason the callback has no second check
// like the one in resumeFromHistory.
void SessionLauncher::forkFromHistory(const SessionRecord& given)
{
    const SessionRecord record = currentEntry(m_store.sessionHistoryService(), given);
    if (!record.claudeResumeId) {
        m_store.window().setErrorMessage(QStringLiteral("This session cannot be forked (no resume ID)."));
        return;
    }
    withLaunchMemory(agentFinderForRecord(record), nonEmpty(record.projectPath),
                     [this, record](const std::optional<Agent>& agent, const std::optional<QString>& context,
                                    const std::optional<QString>& databasePath) {
        const CLIProviderType provider = record.cliProviderType.value_or(CLIProviderType::Claude);
        // The identifier is passed directly and no record is registered beforehand; the id of the
        // new session comes back in the result.
        const auto result = processManager().forkFromHistory(*record.claudeResumeId,
                                                             agent ? agent->id : QUuid::createUuid(), agent, context,
                                                             historyWorkingDirectory(record), databasePath, provider);
        if (!result.ok()) {
            m_store.window().setErrorMessage(QStringLiteral("Failed to fork session: ") + result.error());
            return;
        }
        openHistoryContinuation(result.value(), record, agent, provider);
    });
}

// The answer comes from the process record, not from the tab: a session without a record, or whose
// record has no resume identifier yet, cannot be resumed.
bool SessionLauncher::canResumeSession(const QUuid& sessionId) const
{
    const AgentProcess* process = processManager().process(sessionId);
    return process && process->claudeResumeId().has_value();
}

bool SessionLauncher::canForkSession(const QUuid& sessionId) const
{
    // A fork continues from the same identifier as a resume, so both share one condition.
    return canResumeSession(sessionId);
}

// Returns a function that yields the entry's agent. The catalogue is searched at once, by file
// path and then by name, and a match is captured as a copy. Only reading the definition file is
// left to the returned function.
std::function<std::optional<Agent>()> SessionLauncher::agentFinderForRecord(const SessionRecord& record) const
{
    const std::optional<QString> filePath = nonEmpty(record.agentFilePath);
    if (filePath) {
        for (const Agent& agent : m_store.catalogues().agents()) {
            if (agent.filePath == *filePath)
                return [agent] { return std::optional<Agent>(agent); };
        }
    }
    // The name is tried even when a path was recorded but not found. For example, an agent
    // "reviewer" whose file has moved is still found by its name, and the old path is not read.
    for (const Agent& agent : m_store.catalogues().agents()) {
        if (agent.name == record.agentName)
            return [agent] { return std::optional<Agent>(agent); };
    }
    if (!filePath)
        return [] { return std::optional<Agent>(); };
    // Captures only the path and nothing of the launcher, so it does not depend on the launcher or
    // the catalogue when it runs.
    return [path = *filePath]() -> std::optional<Agent> {
        const auto read = DefinitionFile::readText(path);
        // An unreadable file gives no agent, as does one that cannot be parsed; the session is
        // then continued without an agent.
        if (!read.ok())
            return std::nullopt;
        // The scope follows from the path: a file from which a project folder can be derived is a
        // project agent, any other a user agent.
        const AgentScope scope = SessionRecord::deriveProjectPath(path) ? AgentScope::Project : AgentScope::User;
        auto agent = AgentConfigService::parseAgentContent(read.value(), path, scope);
        return agent.ok() ? std::optional(std::move(agent).value()) : std::nullopt;
    };
}

// Opens and selects the tab of a process that is already running; both history paths call it only
// after a successful start.
void SessionLauncher::openHistoryContinuation(const QUuid& sessionId, const SessionRecord& record,
                                              const std::optional<Agent>& agent, CLIProviderType provider)
{
    AgentSession tab;
    tab.id = sessionId;
    tab.agentId = agent ? agent->id : sessionId;
    // The agent's present name is preferred, so a renamed agent shows its new name; the recorded
    // name serves when no agent was found.
    tab.agentName = agent ? agent->name : record.agentName;
    // For the file it is the other way round: the recorded path wins, and the agent's own path
    // only fills a gap.
    if (record.agentFilePath)
        tab.agentFilePath = record.agentFilePath;
    else if (agent && !agent->filePath.isEmpty())
        tab.agentFilePath = agent->filePath;
    tab.startedAt = m_store.clock().now();
    // The folder the continuation runs in: an entry without one ran, and runs again, in the home folder.
    if (const std::optional<QString> project = nonEmpty(record.projectPath))
        tab.workingDirectory = QDir::cleanPath(*project);
    tab.cliProviderType = provider;
    appendStartedSession(tab);

    PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&](PaneState& pane) {
        pane.selectedSessionId = sessionId;
        if (agent)
            pane.selectedAgentId = agent->id;
        pane.centerPane = CenterPane::Terminal;
    });
    m_store.window().setSidebarTab(SidebarTab::Sessions);
}
