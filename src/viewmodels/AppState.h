#pragma once

#include "Agent.h"
#include "AgentMemory.h"
#include "AgentParseError.h"
#include "AgentProcessStatus.h"
#include "AgentRelation.h"
#include "AgentSession.h"
#include "CLIProviderType.h"
#include "CreationVariant.h"
#include "EditorPreferences.h"
#include "FileReadError.h"
#include "FileTreeState.h"
#include "FileNoticeState.h"
#include "GitState.h"
#include "SidePanelTarget.h"
#include "OpenFile.h"
#include "PaneID.h"
#include "ProcessManagerError.h"
#include "Project.h"
#include "ProjectAgentGroup.h"
#include "ProjectSkillGroup.h"
#include "ProjectSelection.h"
#include "RelationWarning.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "SessionRecord.h"
#include "ShellType.h"
#include "RuntimeClock.h"
#include "SidebarTab.h"
#include "Skill.h"
#include "StandaloneSessionPlan.h"
#include "StoreField.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

struct AgentSchedule;
struct CreationSession;
class AgentCatalog;
class AgentConfigService;
class AgentMemoryService;
class AgentProcessManager;
class AgentRelationService;
class AppStateCatalogBridge;
class CLIProviderAvailability;
class CatalogueLoader;
class CodexSyncService;
class AppStateCloudTriggerPanes;
struct CloudTrigger;
class CloudTriggerService;
class CloudTriggerState;
class FileTabsState;
class FileWatcherService;
class HistoryState;
class PresetState;
class WorkingCopies;
class MemoryDatabaseManager;
class MemoryExtractionQueue;
class MemoryExtractor;
class MemoryState;
class NoticeChannel;
struct MemoryExtractionJob;
class OpenFileReader;
class FileTreeActions;
class OpenFileWatcherService;
class OrgChartState;
class PanesState;
struct AgentRelationProposal;
class ScheduleManager;
class ScheduleState;
class SessionControlServer;
class SessionHistoryService;
class SessionTabsState;
struct SessionPreset;
struct ShellPreset;
class SkillCatalog;
class SkillConfigService;
class SkillUsageService;
class SessionProcesses;
class SkillUsageState;
class CodexSkillSync;
class StoreServices;

// The central store: every piece of state that more than one view or service needs, and the one
// instance of every long-lived service. It is built once, before any window, lives on the GUI thread
// and is used there only.
//
// The state of a subsystem is an object of its own (the panes, the session tabs, the file tabs, the file
// tree, git, the editor preferences, ...), owned by the store and reached through an accessor, with its
// own fields and change signals.
//
// Every field has a getter, a setter and a change signal named after it. A setter stores the value and
// announces it only when it differs from the old one. Agents compare by id, so assigning a changed copy
// of the same agent is stored without an announcement.
class AppState : public QObject {
    Q_OBJECT

public:
    using ProjectSelection = ::ProjectSelection;
    using SidebarTab = ::SidebarTab;
    using SidePanelTarget = ::SidePanelTarget;

    // When the agent and skill catalogues are first read: before the constructor returns, or on a
    // worker, so that the window can show first (the lists fill when the reading arrives).
    enum class CatalogueLoad { Now, InBackground };

    // Builds the state objects and the services and runs the start-up steps. A control
    // request or watcher event that arrives meanwhile is handled once construction has returned.
    // Every delay of the store and of what it builds runs on `clock`, which outlives the store.
    explicit AppState(RuntimeClock& clock, QObject* parent = nullptr, CatalogueLoad catalogueLoad = CatalogueLoad::Now);
    ~AppState() override;

    // The first reading of the catalogues has not arrived yet (CatalogueLoad::InBackground only).
    bool isLoadingCatalogues() const;
    // Waits until that reading is done; the catalogues take it on the next turn of the event loop.
    void waitForCatalogueLoads();

    // Fields.
    const QList<Project>& projects() const { return m_projects; }
    void setProjects(const QList<Project>& value);
    const ProjectSelection& projectSelection() const { return m_projectSelection; }
    void setProjectSelection(const ProjectSelection& value);
    // The agent catalogue of the workspace scope, in display order; announced by agentsChanged().
    const QList<Agent>& agents() const;
    // True only while the agent catalogue's reload moves the active pane's selected agent.
    bool isReloadingAgents() const;
    // The skill catalogue of the workspace scope, in display order; announced by skillsChanged().
    const QList<Skill>& skills() const;
    SidebarTab sidebarTab() const { return m_sidebarTab; }
    void setSidebarTab(SidebarTab value);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& value);
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    void setToastMessage(const std::optional<QString>& value);
    // The sessions whose memories are being extracted (MemoryState); announced by
    // memoryExtractingSessionsChanged().
    const QSet<QUuid>& memoryExtractingSessions() const;
    // The agent files that failed to load, and the relation warnings, of the last catalogue reload.
    const QList<AgentParseError>& agentParseErrors() const;
    const QList<RelationWarning>& relationWarnings() const;

    // The state objects.
    FileTreeState& fileTree() { return m_fileTree; }
    const FileTreeState& fileTree() const { return m_fileTree; }
    // The operations on the tree's items (copy, cut, paste, move, trash, rename, listing).
    FileTreeActions& fileActions() const { return *m_fileActions; }
    GitState& git() { return m_git; }
    const GitState& git() const { return m_git; }
    OrgChartState& orgChart() const { return *m_orgChart; }
    FileNoticeState& fileNotices() { return m_fileNotices; }
    EditorPreferences& editorPreferences() { return m_editorPreferences; }
    const EditorPreferences& editorPreferences() const { return m_editorPreferences; }
    CloudTriggerState& cloudTriggers() const { return *m_cloudTriggers; }
    // The two panes, which one is active, and the active pane's fields.
    PanesState& panes() const { return *m_panes; }
    // The session tabs, the creation running in one, the chat controllers, the handoff prompts.
    SessionTabsState& sessionTabs() const { return *m_sessionTabs; }
    // The open file tabs, their texts and the file in conflict with its disk copy.
    FileTabsState& fileTabs() const { return *m_fileTabs; }
    // The agent and skill working copies and the agent editor's text.
    WorkingCopies& copies() const { return *m_copies; }
    // The session and shell presets.
    PresetState& presets() const { return *m_presets; }
    // The session history.
    HistoryState& history() const { return *m_history; }

    // The catalogue's agent (skill) with the active pane's selected id; none when nothing or an id that
    // is no longer listed is selected.
    std::optional<Agent> selectedAgent() const;
    std::optional<Skill> selectedSkill() const;

    // Split panes. The secondary pane opens empty, showing what the primary pane shows, and takes the
    // focus; closing it hands its tabs to the primary pane, which takes the focus.
    void openSecondaryPane();
    void closeSecondaryPane();

    // Registered projects. Opening one makes it the workspace scope, moves it to the front of the list
    // and reloads everything that depends on the scope.
    void loadProject(const Project& project);
    // Adds the folder at the front of the list unless a project has the same folder; true when added.
    bool registerProjectIfNeeded(const QString& folderPath);

    // The workspace scope. Switching to the home folder only or to every project reloads what depends
    // on the scope; nothing happens when the scope is already that one.
    void selectHome();
    void selectAll();
    // The catalogue split by scope, in catalogue order; cloud agents are in neither list.
    QList<Agent> projectAgents() const;
    QList<Agent> userAgents() const;
    QList<Skill> projectSkills() const;
    QList<Skill> userSkills() const;
    // The project agents (skills) grouped by their project's name, groups in the order of the registered
    // projects; agents of no registered project come after them, those without a project as "Unknown".
    QList<ProjectAgentGroup> agentsByProject() const;
    QList<ProjectSkillGroup> skillsByProject() const;
    // The name of what the active pane works on, for the window title: the selected session's folder,
    // the selected file's project or folder, the scoped project, the last session's folder, the last
    // open file's project or folder, or none (the rule is WindowTitle::activeWorkContext).
    std::optional<QString> activeWorkContext() const;
    // "<context> — Brindlow", or "Brindlow" alone. It changes with activePaneChanged(),
    // activeSessionsChanged(), openFilesChanged(), projectSelectionChanged() and projectsChanged().
    QString windowTitle() const;

    // The catalogues.
    void reloadAgents();
    void reloadSkills();
    // The agent copy (skill copy) holds edits that its agent (skill) in the catalogue does not have.
    bool agentHasChanges() const;
    bool skillHasChanges() const;
    // Write the definition and put it into the catalogue; false when it failed (the error message says why).
    bool saveAgent(const Agent& agent);
    bool saveSkill(const Skill& skill);
    AgentCatalog& agentCatalog() const { return *m_agentCatalog; }
    // Takes the name out of the sub-agents of the listed agent with `parentId`, then reloads and says
    // so; nothing when no such agent is listed. A failed save is shown and nothing is reloaded.
    void removeBrokenReference(const std::optional<QUuid>& parentId, const QString& childName);

    // The org chart (AppStateOrgChart.cpp).
    // The Team button: shows the org chart in the active pane, or closes it when it is in front there.
    void toggleOrgChart();
    // The relations between the listed agents, derived from their definitions.
    QList<AgentRelation> agentRelations() const;
    // The first listed agent with that definition file (or, without one, that name).
    std::optional<Agent> agentByStableKey(const QString& key) const;
    // A relation drawn from one listed agent to another: refused when it would close a cycle (with the
    // error shown), held back for a confirmation when it crosses projects or runs from a user agent to
    // a project agent, else stored at once.
    AgentRelationProposal proposeAgentRelation(const QUuid& parentId, const QUuid& childId);
    // Stores the relation in the parent's definition as the file holds it now, then reloads the agents;
    // a failed write is shown and nothing is reloaded.
    void addAgentRelation(const Agent& parent, const QString& childName);
    // Takes the child out of the sub-agents of the listed parent with that stable key, then reloads;
    // nothing when the parent is gone, a failed write is shown.
    void removeAgentRelation(const QString& parentStableKey, const QString& childName);
    SkillCatalog& skillCatalog() const { return *m_skillCatalog; }

    // Selection. Each first saves pending edits: the agent editor's text, the agent copy, the skill copy.
    // The argument is taken by value, since that save may replace the catalogue a caller's reference
    // points into.
    // Selects the agent in the active pane, keeping an agent editor or org chart in its centre.
    void selectAgent(Agent agent);
    // Selects the agent in the active pane and opens the agent editor on its prompt.
    void showAgentEditor(Agent agent);
    // Selects the skill in the active pane and opens the skill editor on it.
    void selectSkill(Skill skill);
    // Opens the schedule editor on a local schedule and selects the first agent of the schedule's name.
    void showScheduleEditor(AgentSchedule schedule);
    // Opens the active pane's schedule editor on a copy of the cloud trigger, titled with its name,
    // with no agent or skill selected.
    void showCloudTriggerEditor(const CloudTrigger& trigger);
    // Shows the tab in its own pane, which takes the focus, and selects the tab's agent (found by file
    // path when its id is gone); a creation tab leaves the agent selection alone. Nothing for an
    // unknown id.
    void selectSession(const QUuid& sessionId);
    // Close the active pane's editor tab. The agent editor's unsaved text and a changed skill copy are
    // saved first; the schedule editor keeps nothing.
    void closeAgentEditor();
    void closeSkillEditor();
    void closeScheduleEditor();

    // What a pane's own tab strip does to that pane; the secondary pane without a split changes nothing.
    // Bring the pane's open editor tab to the front. The agent (skill) editor also selects the agent
    // (skill) whose copy it holds when the pane has none selected, and the skill editor shows the
    // skill's own file again in place of another file of its folder.
    void showOrgChartTab(PaneID paneId);
    void showAgentEditorTab(PaneID paneId);
    void showSkillEditorTab(PaneID paneId);
    void showScheduleEditorTab(PaneID paneId);
    // Opens the settings tab when it is closed, and brings it to the front.
    void showSettingsTab(PaneID paneId);
    // Close the tab; a pane that showed it shows the terminal again.
    void closeOrgChartTab(PaneID paneId);
    void closeSettingsTab(PaneID paneId);
    // The settings button: the active pane shows its settings tab, or the terminal again when it did.
    void toggleSettings();
    // A click on a session tab: as selectSession(), but the tab's agent, when found, is selected through
    // selectAgent(). Nothing for an unknown id.
    void selectSessionTab(const QUuid& sessionId);
    // A click on a file tab: its pane becomes active and shows the file. Nothing for an unknown id.
    void selectFileTab(const QUuid& fileId);

    // The agent inspector's edits of the editing copy that reach past it (copies() has the rest);
    // nothing when there is no copy.
    // Adds the agent of that name as a sub-agent of the copy. A sub-agent that would close a cycle is
    // refused with an error message. False when the copy did not change.
    bool addSubAgent(const QString& name);
    // The agents the copy can still take as sub-agents: other names than its own, not named yet.
    QList<Agent> subAgentCandidates() const;
    // The copy becomes the selected agent as stored again.
    void revertEditingAgent();
    // Writes the copy; false when there is none or the write failed (the error message says why).
    bool saveEditingAgent();

    // The agent editor. Its text belongs to the agent it was opened on (followed by file path across
    // reloads), even after the selection has moved on.
    // The agent whose prompt the agent editor holds: the one it was opened on, else the selected one.
    std::optional<Agent> agentEditorSubject() const;
    // The definition file the open agent editor edits; empty while it is closed.
    QString agentEditorFilePath() const;
    // Deletes the agent the user chose to delete; an agent editor open on it closes, its unsaved text
    // dropped with it.
    void deleteAgent(const Agent& agent);
    // The skill's file changed on disk under unsaved edits of its working copy: the conflict prompt.
    void reportEditedSkillChangedOnDisk();
    // The bundled file shown changed on disk under unsaved edits of its editor: the conflict prompt.
    void reportBundledSkillFileConflict();
    // Puts that agent's prompt back into the editor.
    void revertAgentEditor();
    // Writes the editor's text as that agent's prompt. Unsaved inspector edits of the agent stay in the
    // editing copy, still unsaved.
    void saveAgentEditor();
    // The file of a skill's folder that the active pane's skill editor shows in place of its SKILL.md;
    // none while that pane's centre is something else.
    std::optional<QUrl> activeBundledFileURL() const;
    // The Save command. It can act while there are agent or skill edits, the agent editor's text is
    // unsaved, or a file tab or a skill's other file is in front, changed or not.
    bool canSaveFromMenu() const;
    // Saves what the active pane shows: the file tab in front when it has changes (a clean one takes
    // the command and writes nothing); a skill's other file in front is asked to save itself through
    // saveBundledSkillFileRequested(), as only its editor holds its text; otherwise the working copy the inspector shows, then the agent
    // editor's text when it is in front, or the skill copy when the skill editor is in front and the
    // inspector shows no skill.
    void saveFromMenu();
    // Starts an AI-assisted creation of an agent or skill in a `claude` tab of its own, in the
    // variant's folder below the user's home (user scope) or below the project folder (project scope:
    // the folder given, else the scoped project's). It ends by itself when the catalogue finds the new
    // definition there. A failure (no project folder, a project folder that is gone, no `claude`) only
    // sets the error message; the cloud scope does nothing.
    void startCreationSession(const CreationVariant& variant, AgentScope scope,
                              const std::optional<QString>& projectDirectory);
    static constexpr std::chrono::milliseconds kSkillCreationPollInterval {2000};
    // Ends the AI-assisted creation in progress: stops its tool, removes its tab and moves the pane's
    // selection to the pane's last remaining tab. Nothing when none runs.
    void endCreationSession();

    // Session tabs.
    // Closes the tab: finalises its history record, frees its schedule slot, drops a waiting handoff
    // prompt and moves its pane's selection to the pane's last remaining tab.
    void closeTab(const QUuid& sessionId);
    // Closes every tab of the agent, in tab order.
    void closeAllSessions(const QUuid& agentId);
    // Opens a new tab like this one, on `provider` (none: the tab's own tool): its agent when the
    // catalogue still has it, else a plain agent-tool session of the same name and folder. Nothing for
    // an unknown id.
    void duplicateSession(const QUuid& sessionId, const std::optional<CLIProviderType>& provider = std::nullopt);
    // Closes every tab of the agent and starts it again a moment later, on its default tool.
    void restartAgent(const Agent& agent);
    // The tab's own name; an empty name gives the tab its agent's name back. Stored as given.
    void renameSession(const QUuid& sessionId, const QString& name);
    // selectSession() of the tab at that position of activeSessions() (both panes, tab order); nothing
    // out of range.
    void selectSessionByIndex(int index);
    // The agent a tab menu may start on the other agent tool in place of this tab: the linked agent of
    // an agent-tool terminal tab, when it has no raw command of its own.
    std::optional<Agent> providerSwitchableAgent(const QUuid& sessionId) const;
    // Moves the tab to the other pane of a split editor, where it becomes the selected tab; the pane
    // it left selects its last remaining tab of that kind. Nothing for an unknown id, a tab already
    // in `toPane`, or the secondary pane while the editor is not split.
    void moveSession(const QUuid& sessionId, PaneID toPane);
    void moveOpenFile(const QUuid& fileId, PaneID toPane);

    // Continuing a conversation with the agent tool's own resume identifier; failures go to the error
    // message.
    // Starts the tab's stopped (or running) conversation again under the same id and shows the tab in
    // the active pane. Nothing for an unknown id.
    void resumeSession(const QUuid& sessionId);
    // Opens a new tab that continues a copy of the tab's conversation, beside it in the tab's pane,
    // which becomes the active one. Nothing for an unknown id.
    void forkSession(const QUuid& sessionId);
    // A new tab in the active pane continuing a history entry's conversation. Resuming takes the
    // entry's resume identifier away from it (also when the resume fails); forking leaves it.
    void resumeFromHistory(const SessionRecord& record);
    void forkFromHistory(const SessionRecord& record);
    // Whether the session's process record has learned its resume identifier, running or not.
    bool canResumeSession(const QUuid& sessionId) const;
    bool canForkSession(const QUuid& sessionId) const;

    // Writes the source session's terminal text to a new private file and asks the target session, by
    // typing into it, to read that file; then shows the target.
    void shareContext(const QUuid& from, const QUuid& to);

    // What became of a request to show a file, once it is settled: nothing when its tab is shown, else
    // why nothing opened.
    using FileOpenDone = std::function<void(const std::optional<FileReadError>&)>;

    // Files beside a session.
    // The path as written in a session's terminal, made absolute ("~" is the home folder, a relative
    // path is taken in the session's working folder), when something exists there.
    std::optional<QString> resolveLocalPath(const QString& path, const QUuid& sessionId) const;
    // Shows the file in the pane beside the session's pane (splitting the editor when needed), while
    // the session's pane stays active. A new tab's file is read off the GUI thread (OpenFileReader) and
    // the tab opens when it has been read; see openFile() for what opens nothing.
    void openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId, FileOpenDone done = {});
    // A link clicked in the session's terminal: a file URL or a local path (with an optional line and
    // column) opens beside the session, a folder in the desktop's file manager. False for anything
    // else, which the terminal then leaves to the desktop.
    bool openTerminalLink(const QString& link, const QUuid& sessionId);

    // Starting sessions. Each new tab goes to the end of the tab list in the active pane, which then
    // selects it and shows its terminal; a refused start only sets the error message. A start asked
    // for before the login shell's PATH is known is carried out when it arrives, off the GUI thread's
    // back (isLaunchPending() meanwhile, launchFinished() then).
    // Starts the agent with `provider` (none: the agent's default); an agent with a raw command line
    // runs that line as a manual session instead. An agent session starts, and its tab appears, once
    // its memory block has been built off the GUI thread (launchFinished() then).
    void startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider = std::nullopt);
    // Opens a tab that talks with the agent as a chat: `claude` runs once per message sent, resuming its
    // session. Nothing runs until the first message.
    void startAgentChat(const Agent& agent);
    using LaunchResult = std::variant<QUuid, ProcessManagerError>;
    using Launched = std::function<void(const LaunchResult&)>;
    // Builds the agent's memory block on a worker, then starts and records the agent's session without
    // touching the selection and hands `launched` the new id or the error as it came. A schedule's
    // session is marked with its id and always opens in the primary pane.
    void launchAgentSession(const Agent& agent, CLIProviderType provider, const std::optional<QUuid>& scheduleId,
                            Launched launched);
    // Whether a launch, resume or fork waits for its memory block or the login shell's PATH.
    bool isLaunchPending() const { return m_pendingLaunches > 0; }
    // Starts the plan's agent-tool session, belonging to no agent, in a tab named after the plan.
    void startStandaloneSession(const StandaloneSessionPlan& plan);
    // Runs the user's command line in a tab named `name`.
    void startManualSession(const QString& name, const QString& rawCommand,
                            const std::optional<QString>& workingDirectory);
    // Opens a plain shell, which then runs `command` when given; never recorded in the history.
    void startShellSession(ShellType shell, const std::optional<QString>& workingDirectory,
                           const std::optional<QString>& command, const std::optional<QString>& customName);
    // Adds the tab of a session the process manager has just started (for the launchers of sessions
    // without an agent): appended in the active pane, recorded in the history unless it is a shell,
    // then selected with its terminal shown.
    void openStartedSession(AgentSession session);

    // Starting presets (presets() keeps the lists).
    // Runs the session preset's command line as a manual session when it has one; otherwise starts its tool in
    // its folder, else the single project's folder, as a new recorded and selected tab. A refused start,
    // or a preset folder that no longer exists, only sets the error message.
    void startSessionPreset(const SessionPreset& preset);
    // Moves the shell preset to the front (writing the list only when it moves), then opens its shell
    // in its folder with its command, the tab named after the preset. A preset folder that no longer
    // exists only sets the error message.
    void startShellPreset(const ShellPreset& preset);

    // Open files and the file tree.
    // Focuses the tab of the URL in its own pane (which becomes active), or reads the file off the GUI
    // thread (OpenFileReader) and then opens a new tab in the active pane. A text file that cannot be read
    // as UTF-8 opens nothing; nor does what is no regular file or is too large, for which, when there is
    // no `done` to hear it, the error message says why.
    void openFile(const QUrl& url, FileOpenDone done = {});
    // Reads the tab's file again: readable UTF-8 text replaces the tab's text and clears its changed
    // mark; anything else leaves the tab as it was. Nothing for an unknown id.
    void reloadFileFromDisk(const QUuid& fileId);
    // The file tab the active pane shows while its centre is the file editor; none otherwise.
    std::optional<OpenFile> activeEditorFile() const;
    // Writes the tab's text to its file, atomically, and clears its changed mark. False when the write
    // failed: the tab keeps its text and mark, and the error message says why. True for an unknown id.
    bool saveFile(const QUuid& fileId);
    // Closes the tab without saving (the views ask about unsaved edits first) and stops watching its
    // file. Its pane, when it had the tab selected, selects its last remaining file tab; a pane left
    // without file tabs whose centre showed the file editor shows the terminal again.
    void closeFileTab(const QUuid& fileId);
    // Asks for the name of a new file (folder) in `folder`; without one, in the folder of the Files
    // tab's selection while the sidebar shows that tab, else at the tree's root.
    void promptCreateFile(const std::shared_ptr<FileNode>& folder = nullptr);
    void promptCreateDirectory(const std::shared_ptr<FileNode>& folder = nullptr);
    // The name prompt's confirm: creates the named file (never over an existing item) or folder in the
    // prompt's folder, else at the tree's root, lists the tree again and opens a new file in a tab. A
    // name that is empty once trimmed creates nothing; a folder that cannot be made is left unmade.
    void confirmFileCreation();
    // Rebuilds the file tree of the workspace scope, debounced: calls within a short moment rebuild once.
    void loadFileTree();

    // The control channel: one request from an agent's helper tool, answered without alerts through
    // `reply`, at once or (for a file to read) once the work is done.
    void handleSessionControlRequest(const SessionControlRequest& request,
                                     const std::function<void(const SessionControlResponse&)>& reply);

    // Status lists for the views. All but the tool list are computed afresh on each read from the tabs,
    // the services and the history.
    // The installed agent tools, claude before codex: a snapshot that never waits for a lookup. It is
    // taken at start and whenever a tool-path setting changes, and announced by
    // availableCLIProvidersChanged(); a tool that only the login shell knows joins it once the shell
    // has answered on a worker thread. A read that finds a tool missing has the common folders looked
    // at again on the next turn of the event loop.
    const QList<CLIProviderType>& availableCLIProviders() const;
    // The state a tab shows: a chat tab runs while its chat controller is processing and otherwise
    // waits for input (also without a controller); any other tab has its process's status.
    AgentProcessStatus sessionStatus(const AgentSession& session) const;
    // The most significant state among the agent's tabs in both panes: running, then background, then
    // waiting for input; otherwise (also without tabs) stopped without an exit status.
    AgentProcessStatus bestStatus(const QUuid& agentId) const;
    // The number of the agent's tabs in both panes.
    int sessionCount(const QUuid& agentId) const;
    // The agents, the most recently started (by the session history) first; agents never started keep
    // their catalogue order after them.
    QList<Agent> agentsByRecentUse() const;

    // The views' delays run on it too.
    RuntimeClock& clock() const { return m_clock; }
    // The sessions' children: records, terminals and turns, for the views to read.
    SessionProcesses& sessionProcesses() const { return *m_sessionProcesses; }
    SkillUsageState& skillUsage() const { return *m_skillUsage; }
    const CodexSkillSync& codexSkillSync() const { return *m_codexSkillSync; }
    ScheduleState& schedules() const { return *m_schedules; }
    // The memory card's list, the extraction state and the memory operations.
    MemoryState& memory() const { return *m_memory; }
    SessionHistoryService& sessionHistoryService() const { return *m_sessionHistoryService; }
    // The services themselves, for the app's composition, tests and benchmarks (StoreServices.h).
    StoreServices services() const;

    // Quitting: sessions that end from now on have their memories extracted at the next start.
    void closeMemoryExtraction();

signals:
    void projectsChanged();
    void projectSelectionChanged();
    void agentsChanged();
    void skillsChanged();
    // The editor showing this file of a skill's folder should write it when it has changes.
    void saveBundledSkillFileRequested(const QUrl& fileUrl);
    // The skill file the active pane shows in the bundled-file editor changed on disk.
    void bundledSkillFileChangedOnDisk(const QUrl& fileUrl);
    // The editor showing this file should take its text from disk, dropping unsaved edits.
    void reloadBundledSkillFileRequested(const QUrl& fileUrl);
    void sidebarTabChanged();
    void errorMessageChanged();
    void toastMessageChanged();
    void memoryExtractingSessionsChanged();
    void agentParseErrorsChanged();
    void relationWarningsChanged();
    void availableCLIProvidersChanged();
    // A launch, resume or fork that waited for its memory block has been carried out (or refused).
    void launchFinished();

private:
    // The store's own fields take values the way every state object's do.
    template <typename T>
    void assignIfChanged(T& field, const T& value, void (AppState::*changed)())
    {
        StoreField::assignIfChanged(*this, field, value, changed);
    }
    template <typename T>
    void assignAndNotify(T& field, const T& value, void (AppState::*changed)())
    {
        StoreField::assignAndNotify(*this, field, value, changed);
    }

    // Start-up.
    void setupAvailableCLIProviders();
    void readRegisteredProjects();
    void saveRegisteredProjects();
    void applyInitialProjectSelection();
    void setupFileWatcher();
    void registerWatchDirectories();
    void registerProjectWatchDirectories(const Project& project);
    void setupMemoryExtraction();
    void handleSessionTerminated(const QUuid& sessionId, const std::optional<QString>& terminalText,
                                 const std::optional<QUuid>& agentId);
    // The agent of an ended session, by its definition file's path (tab, history, process record),
    // else by the id the process manager reported.
    std::optional<Agent> memoryAgentOfSession(const QUuid& sessionId, const std::optional<QUuid>& agentId) const;
    // Starts extracting the ended session's memories when its agent's memory is on.
    void startMemoryExtraction(const QUuid& sessionId, const std::optional<QString>& terminalText,
                               const std::optional<QUuid>& agentId);
    void runMemoryExtraction(const MemoryExtractionJob& job);
    void finishMemoryExtraction(const QUuid& sessionId);
    void runPendingMemoryExtraction(const MemoryExtractionJob& job);
    void handleResumeIdDetected(const QUuid& sessionId, const QString& resumeId);
    void setupScheduleManager();
    void setupGitHeadWatcher();
    // Ties the git state to the scope, the catalogues, the file tree and the tool lookup.
    void setupGitState();
    void setupShellPresetWatcher();
    void repairSkillUsageHook();
    void syncMemoriesToDatabase();
    void processPendingMemoryExtractions();
    void performLoadFileTree();
    void refreshGitStatus();
    void handleOpenFileChanged(const QUuid& fileId);
    // The definition files open in the agent, skill and bundled-file editors, watched like file tabs.
    void watchEditedDefinitions();
    // After a reload: the agent editor takes a prompt changed on disk, or asks when it holds edits,
    // and follows its agent's file being deleted.
    void followAgentEditorSubject();
    // A change reported for one of the watches above; false for any other id.
    bool followEditedDefinitionFile(const QUuid& watchId);
    // The conflict prompt's Reload for one of the watches above; false for any other id.
    bool reloadEditedDefinition(const QUuid& watchId);

    // Files.
    // Selects the URL's tab in its own pane, which becomes active; false when no tab shows the URL.
    bool focusOpenFile(const QUrl& url);
    // Appends a tab of a file just read to `pane` and watches a text tab's file; the tab's id.
    QUuid appendOpenFile(const QUrl& url, FileKind kind, const QString& content, PaneID pane, FileViewMode mode);
    // The secondary pane, showing the file editor, when there is none yet.
    void ensureSecondaryPaneForFiles();
    // Selects the tab in `targetPane` with the file editor shown, and makes `sourcePane` active.
    void showFileBeside(const QUuid& fileId, PaneID targetPane, PaneID sourcePane);
    // Tells `done` why a file did not open or, without one, shows a refusal in the error message.
    void settleFailedFileOpen(const FileReadError& error, const FileOpenDone& done);
    void promptCreateItem(const std::shared_ptr<FileNode>& folder, bool isDirectory);
    // The folder the file tree lists: the project's for a single project, else the home folder.
    QString fileTreeRootFolder() const;

    // Selection and tabs.
    void savePendingEdits();
    void advanceSelectionAfterClose(const QUuid& closedSessionId, PaneID paneId);
    // The creation's tool exited by itself: the creation is forgotten, its tab stays, the catalogues
    // are read again.
    void finishExitedCreation();
    // While a skill creation runs, the skills are read again every kSkillCreationPollInterval, since a
    // new skill folder inside a watched folder is not always noticed.
    void startSkillCreationPolling();
    void stopSkillCreationPolling();
    // The tab's agent: the listed agent with its agent id, else the one with its definition file (a tab
    // without a definition file is matched by id only: a file-less agent is not that tab's).
    std::optional<Agent> agentForSession(const AgentSession& session) const;
    std::optional<Agent> listedAgent(const QUuid& agentId) const;
    void saveAgentEditorIfChanged();
    // Reloads what depends on the workspace scope, after a change of scope.
    void reloadForScope();
    // The folder of a manual or shell session: the given one, else the single project's, else none.
    std::optional<QString> sessionDirectory(const std::optional<QString>& workingDirectory) const;
    // Appends the tab in `pane` (none: the active pane) and records its start unless it is a shell.
    void appendStartedSession(AgentSession& session, std::optional<PaneID> pane = std::nullopt);
    // A schedule's session: the agent whose file is `agentFilePath` (none: the first of that name),
    // launched with claude in the primary pane; `started` hears its id, none when none was started.
    void startScheduledSession(const QString& agentName, const std::optional<QString>& agentFilePath,
                               const QUuid& scheduleId, std::function<void(const std::optional<QUuid>&)> started);
    // Builds the memory of a session being continued on a worker, then runs `carryOut` with it on
    // the GUI thread and announces launchFinished().
    void withLaunchMemory(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder,
                          std::function<void(const std::optional<QString>& context,
                                             const std::optional<QString>& databasePath)> carryOut);
    // Runs `carryOut` once the login shell's PATH is known, at once when it is; the launch counts as
    // pending meanwhile and announces launchFinished() when carried out.
    void withLaunchPath(std::function<void()> carryOut);
    // startCreationSession() once the PATH is known.
    void openCreationSession(const CreationSession& creation, const CreationVariant& variant, const QString& prompt);
    // What the start-up does once the catalogues are filled.
    void finishCatalogueLoad();
    // startShellSession() once the PATH is known.
    void openShellSession(ShellType shell, const std::optional<QString>& folder, const std::optional<QString>& command,
                          const std::optional<QString>& customName);
    // Opens the tab of a session just started without an agent, named `name`, in `folder`; a refused
    // start only sets the error message.
    void openLaunchedSession(const std::variant<QUuid, ProcessManagerError>& launch, const QString& name,
                             const std::optional<QString>& folder, CLIProviderType provider);
    void showSessionInActivePane(const QUuid& sessionId);
    // Makes the tab's pane active and shows the tab there; the tab, none for an unknown id.
    std::optional<AgentSession> showSessionInItsPane(const QUuid& sessionId);
    // The agent of a history entry: listed by its definition file, else by name, else read from the
    // file itself (not added to the catalogue); none when nothing fits.
    std::optional<Agent> resolveAgentForRecord(const SessionRecord& record) const;
    // Appends the tab of a session continued from a history entry, records it and shows it.
    void openHistoryContinuation(const QUuid& sessionId, const SessionRecord& record,
                                 const std::optional<Agent>& agent, CLIProviderType provider);

    // Control channel.
    void setupSessionControlServer();
    void handleOpenFileRequest(const SessionControlRequest& request,
                               const std::function<void(const SessionControlResponse&)>& reply);
    void handlePreviewRequest(const SessionControlRequest& request,
                              const std::function<void(const SessionControlResponse&)>& reply);
    SessionControlResponse handleStatusHookRequest(const SessionControlRequest& request);
    SessionControlResponse handleAddProjectRequest(const SessionControlRequest& request);
    void handleSessionSplitRequest(const SessionControlRequest& request,
                                   const std::function<void(const SessionControlResponse&)>& reply);
    // A split's new session of a named agent (found by SplitAgentResolver): `launched` hears its id, or
    // the failure text.
    void launchSplitAgent(const QString& name, const std::optional<QString>& workingDirectory,
                          const std::optional<QString>& callerDirectory,
                          std::function<void(const std::variant<QUuid, QString>&)> launched);
    // A split's new `claude` session without an agent file, named by the title: its id, or the failure text.
    std::variant<QUuid, QString> startPlainSplitSession(const QString& title, const std::optional<QString>& workingDirectory,
                                                        const std::optional<QString>& model);
    // The model the tab's `claude` conversation last answered with, from its transcript.
    std::optional<QString> runningClaudeModel(const AgentSession& tab) const;
    // Types the session's handoff prompt into it, once; called when the session first waits for input.
    void deliverPendingHandoffPrompt(const QUuid& sessionId);
    void dropPendingHandoffPrompt(const QUuid& sessionId);

    friend class StoreServices;
    // Tells the process manager, later on the event loop, which sessions are on screen now.
    void pushVisibleSessionsLater();
    // Pane model.
    // The panes' hooks: a changed selected agent of the active pane is loaded into the editing copy
    // (later, on the event loop), and the process manager is told which sessions are now on screen.
    void handleSelectedAgentChange(const std::optional<QUuid>& newId);
    void pushVisibleSessions(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible);

    QList<Project> m_projects;
    ProjectSelection m_projectSelection;
    std::unique_ptr<RuntimeTimer> m_skillCreationPollTimer;
    SidebarTab m_sidebarTab {SidebarTab::Sessions};
    // The watched file of each editor's watch id.
    QHash<QUuid, QString> m_editedDefinitionWatches;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_toastMessage;

    RuntimeClock& m_clock;
    std::unique_ptr<PanesState> m_panes;
    std::unique_ptr<SessionTabsState> m_sessionTabs;
    std::unique_ptr<FileTabsState> m_fileTabs;
    FileTreeState m_fileTree;
    GitState m_git;
    std::unique_ptr<OrgChartState> m_orgChart;
    std::unique_ptr<WorkingCopies> m_copies;
    std::unique_ptr<PresetState> m_presets;
    FileNoticeState m_fileNotices;
    EditorPreferences m_editorPreferences;

    std::unique_ptr<AgentProcessManager> m_processManager;
    std::unique_ptr<AgentConfigService> m_configService;
    std::unique_ptr<SkillConfigService> m_skillConfigService;
    std::unique_ptr<FileWatcherService> m_fileWatcher;
    std::unique_ptr<OpenFileWatcherService> m_openFileWatcher;
    std::unique_ptr<OpenFileReader> m_openFileReader;
    std::unique_ptr<FileTreeActions> m_fileActions;
    // Shared with the background memory sync, which may outlive the store.
    std::shared_ptr<AgentMemoryService> m_memoryService;
    // Refusals met by the memory services on any thread, for the file notices; silenced first when the
    // store goes.
    std::shared_ptr<NoticeChannel> m_memoryNotices;
    std::shared_ptr<MemoryDatabaseManager> m_memoryDatabaseManager;
    std::unique_ptr<MemoryState> m_memory;
    std::unique_ptr<ScheduleManager> m_scheduleManager;
    std::unique_ptr<ScheduleState> m_schedules;
    std::unique_ptr<SessionHistoryService> m_sessionHistoryService;
    std::unique_ptr<HistoryState> m_history;
    std::unique_ptr<SkillUsageService> m_skillUsageService;
    std::unique_ptr<SessionControlServer> m_sessionControlServer;
    std::unique_ptr<FileWatcherService> m_gitHeadWatcher;
    std::unique_ptr<OpenFileWatcherService> m_shellPresetWatcher;
    std::shared_ptr<MemoryExtractor> m_memoryExtractor;
    // Goes before the services the extraction uses: its destructor stops a running extraction and
    // waits for it to end.
    std::unique_ptr<MemoryExtractionQueue> m_memoryExtractionQueue;
    std::unique_ptr<CloudTriggerService> m_cloudTriggerService;
    // Goes before the service, which drops the results still on their way to it.
    std::unique_ptr<AppStateCloudTriggerPanes> m_cloudTriggerPanes;
    std::unique_ptr<CloudTriggerState> m_cloudTriggers;
    std::unique_ptr<CodexSyncService> m_codexSyncService;
    std::unique_ptr<AgentRelationService> m_relationService;
    std::unique_ptr<AppStateCatalogBridge> m_catalogBridge;
    std::unique_ptr<AgentCatalog> m_agentCatalog;
    std::unique_ptr<SkillCatalog> m_skillCatalog;
    // Reads with the services above on a worker, so it goes before them.
    std::unique_ptr<CatalogueLoader> m_catalogueLoader;
    // Uses the process manager's resolver, so it is declared (and destroyed) after the manager.
    std::unique_ptr<CLIProviderAvailability> m_cliProviderAvailability;
    std::unique_ptr<SessionProcesses> m_sessionProcesses;
    std::unique_ptr<SkillUsageState> m_skillUsage;
    std::unique_ptr<CodexSkillSync> m_codexSkillSync;

    // Launches waiting for their memory block.
    int m_pendingLaunches = 0;
};
