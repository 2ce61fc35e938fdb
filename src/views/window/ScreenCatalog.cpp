/*
 * Lists the application's screens, each as a name, a size and a function that makes the screen's
 * widget under a host from a given AppState. Nothing is made until a caller runs that function.
 * window() wraps a whole ContentView, projectFile() adds an open project file to that, and sheet()
 * wraps a single dialog, popover or menu. Many screens are set up by changing the AppState, which
 * nothing here undoes, so screens built on one state see what earlier ones left there and the
 * order of the list matters.
 */
#include "window/ScreenCatalog.h"

#include "AppState.h"
#include "ChatConversation.h"
#include "CloudTriggerState.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "GitState.h"
#include "PanesState.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "SessionTabsState.h"
#include "WorkspaceScope.h"
#include "cloud/CloudScheduleForm.h"
#include "git/BranchSelectorView.h"
#include "git/CommitPopover.h"
#include "git/GitErrorPopover.h"
#include "git/GitPopup.h"
#include "schedules/NewScheduleSheet.h"
#include "controls/SegmentedControl.h"
#include "window/ContentView.h"
#include "window/SidePanels.h"
#include "inspector/MemoryEditSheet.h"
#include "creation/AICreationSheet.h"
#include "creation/DuplicateSheet.h"
#include "creation/NewAgentSheet.h"
#include "settings/SettingsView.h"
#include "creation/CreationMenu.h"
#include "sidebar/KeyboardShortcutsPopover.h"
#include "sessions/NewSessionPopover.h"
#include "sessions/NewSessionSheet.h"
#include "sessions/SessionPresetSheet.h"
#include "shells/ShellPresetSheet.h"
#include "skills/NewSkillSheet.h"
#include "skills/SkillUsageStatsSheet.h"
#include "language/L10nEnvironment.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QListView>
#include <QApplication>
#include <QHoverEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The size MainWindow gives itself when it opens.
constexpr QSize kWindow(1200, 800);
constexpr QSize kSheet(520, 640);

// The main window's content with the sidebar on `tab`, after `select` has picked what it shows.
ScreenEntry window(const QString& name, SidebarTab tab, std::function<void(AppState&)> select)
{
    // The function runs after window() has returned, so it holds copies of the tab and of
    // `select`, not references.
    return {name, kWindow, [tab, select](AppState& state, SidebarState&, QWidget* host) -> QWidget* {
                state.window().setSidebarTab(tab);
                auto* content = new ContentView(state, host);
                content->sidePanels().setShowInspector(true);
                // With the content already built, the pick reaches it as a change in the state. An
                // entry with nothing to pick passes {}, an empty function that would throw if
                // called.
                if (select)
                    select(state);
                return content;
            }};
}

// The window with the first registered project in scope and its file `name` open in the active pane.
ScreenEntry projectFile(const QString& screen, const QString& name)
{
    return window(screen, SidebarTab::Files, [name](AppState& state) {
        // front() needs at least one project; without one the window stays on the Files tab and no
        // file is opened.
        if (state.scope().projects().empty())
            return;
        const Project project = state.scope().projects().front();
        state.scope().loadProject(project);
        state.files().loadFileTree();
        // The name is relative to the project folder: for a folder /work/app and notes.md this
        // opens /work/app/notes.md. The scope and the tree are loaded first, so the file opens
        // with its own project in place.
        state.files().openFile(QUrl::fromLocalFile(project.folderPath() + QLatin1Char('/') + name));
    });
}

// The git bar's controls over a repository on "main" with changes, a local "dev" and a branch only the
// remote "origin" has.
void showRepository(GitState& git)
{
    // Writes straight into the git state without reading a repository. The values stay for screens
    // built later on the same state.
    git.setIsRepository(true);
    git.setStatus(GitStatus {QStringLiteral("main"), true, 2, 1, false});
    QList<GitBranch> branches;
    for (const auto& [ref, subject] : {std::pair {"refs/heads/main", "Add release notes"},
                                       std::pair {"refs/heads/dev", "Draft the changelog"},
                                       std::pair {"refs/remotes/origin/release", "Tag the release"}}) {
        GitBranch branch;
        branch.fullRef = QString::fromLatin1(ref);
        branch.isRemote = branch.fullRef.startsWith(QStringLiteral("refs/remotes/"));
        // Drops the ref's prefix: refs/heads/dev split at the slashes has dev at index 2, while
        // refs/remotes/origin/release has release at index 3, after the remote's name. section()
        // runs to the end, so a branch name with slashes of its own would stay whole.
        branch.name = branch.fullRef.section(QLatin1Char('/'), branch.isRemote ? 3 : 2);
        if (branch.isRemote)
            branch.remoteName = QStringLiteral("origin");
        branch.isCurrent = branch.name == QLatin1String("main");
        branch.lastCommitMessage = QString::fromLatin1(subject);
        branches << branch;
    }
    git.setBranches(branches);
    git.setChangedFiles({GitChangedFile {QStringLiteral("M"), QStringLiteral("notes.md")},
                         GitChangedFile {QStringLiteral("??"), QStringLiteral("main.cpp")}});
}

// A template because the builders return different widget types; the inner lambda's declared
// QWidget* return turns them into the one type an entry holds. Entries made here also pass true as
// a fourth value, which the window entries leave out.
template <typename Build>
ScreenEntry sheet(const QString& name, Build build)
{
    return {name, kSheet,
            [build](AppState& state, SidebarState& sidebar, QWidget* host) -> QWidget* {
                return build(state, sidebar, host);
            },
            true};
}

}  // namespace

// The state has to hold at least one agent and one skill, since several entries call first() on
// those lists, which an empty QList does not allow. The schedule and cloud schedule editors check
// for an empty list instead and then show the window without opening an editor.
std::vector<ScreenEntry> ScreenCatalog::all()
{
    return {
        window(QStringLiteral("nothing selected"), SidebarTab::Agents, {}),
        window(QStringLiteral("agent editor and inspector"), SidebarTab::Agents,
               [](AppState& state) {
                   state.navigation().selectAgent(state.catalogues().agents().first());
                   state.navigation().showAgentEditor(state.catalogues().agents().first());
               }),
        window(QStringLiteral("skill editor and inspector"), SidebarTab::Skills,
               [](AppState& state) { state.navigation().selectSkill(state.catalogues().skills().first()); }),
        window(QStringLiteral("sessions and history"), SidebarTab::Sessions, {}),
        window(QStringLiteral("shells"), SidebarTab::Shells, {}),
        {QStringLiteral("settings"), kWindow,
         [](AppState& state, SidebarState&, QWidget* host) -> QWidget* { return new SettingsView({state.scope(), state.editorPreferences(), state.skillUsage(), state.codexSkillSync(), state.notificationHooks(), state.memory()}, host); }},
        sheet(QStringLiteral("new agent"),
              [](AppState& state, SidebarState&, QWidget* host) { return new NewAgentSheet(state.scope(), state.launcher(), state.catalogues(), host); }),
        sheet(QStringLiteral("new skill"),
              [](AppState& state, SidebarState&, QWidget* host) { return new NewSkillSheet(state.scope(), state.catalogues(), host); }),
        sheet(QStringLiteral("create an agent with AI"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new AICreationSheet(state.scope(), state.launcher(), CreationType::Agent, host);
              }),
        sheet(QStringLiteral("duplicate a skill"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new DuplicateSheet(state.scope(), state.catalogues(), DuplicateTarget {state.catalogues().skills().first()}, host);
              }),
        sheet(QStringLiteral("new session preset"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new SessionPresetSheet(state.scope(), state.presets(), PresetSheetConfig<SessionPreset> {}, host);
              }),
        sheet(QStringLiteral("new shell preset"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new ShellPresetSheet(state.scope(), state.presets(), PresetSheetConfig<ShellPreset> {}, host);
              }),
        sheet(QStringLiteral("configure and start"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  return new NewSessionSheet(state.scope(), state.launcher(), host);
              }),
        sheet(QStringLiteral("skill usage"),
              [](AppState& state, SidebarState&, QWidget* host) { return new SkillUsageStatsSheet(state.skillUsage(), state.clock(), host); }),
        sheet(QStringLiteral("edit a memory"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  AgentMemory memory;
                  memory.name = QStringLiteral("style");
                  memory.description = QStringLiteral("house style");
                  memory.content = QStringLiteral("Use tabs.");
                  return new MemoryEditSheet(state.memory(), memory, state.catalogues().agents().first(), host);
              }),
        sheet(QStringLiteral("start a session"),
              [](AppState& state, SidebarState& sidebar, QWidget* host) {
                  return new NewSessionPopover(state.presets(), state.catalogues(), state.scope(), state.launcher(), sidebar,
                                               host);
              }),
        sheet(QStringLiteral("keyboard shortcuts"),
              [](AppState&, SidebarState&, QWidget* host) {
                  return new KeyboardShortcutsPopover(nullptr, L10nEnvironment::of(host), host);
              }),
        sheet(QStringLiteral("new skill menu"),
              [](AppState&, SidebarState& sidebar, QWidget* host) {
                  // The menu is filled and returned but not popped up here; exec() would hold the
                  // caller in a loop of its own until the menu closed.
                  auto* menu = new QMenu(host);
                  CreationMenu::populate(*menu, sidebar, CreationType::Skill, L10nEnvironment::of(host));
                  return menu;
              }),
        window(QStringLiteral("schedules"), SidebarTab::Schedules, {}),
        window(QStringLiteral("schedule editor"), SidebarTab::Schedules,
               [](AppState& state) {
                   if (!state.schedules().schedules().isEmpty())
                       state.navigation().showScheduleEditor(state.schedules().schedules().first());
               }),
        sheet(QStringLiteral("new local schedule"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  auto* sheet = new NewScheduleSheet(state.catalogues(), state.scope(), state.scheduleActions(), state.clock(),
                                                     std::nullopt, std::nullopt, host);
                  sheet->setCloudForm(new CloudScheduleForm(state.cloudTriggers()));
                  return sheet;
              }),
        sheet(QStringLiteral("new cloud schedule"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  auto* sheet = new NewScheduleSheet(state.catalogues(), state.scope(), state.scheduleActions(), state.clock(),
                                                     std::nullopt, std::nullopt, host);
                  sheet->setCloudForm(new CloudScheduleForm(state.cloudTriggers()));
                  const QList<QPushButton*> modes = sheet->modeSwitch()->segments();
                  // Switches through a click, so whatever is tied to the button runs as it would
                  // for a user. With any number of segments other than two the sheet keeps its
                  // opening mode.
                  if (modes.size() == 2)
                      modes.last()->click();
                  return sheet;
              }),
        window(QStringLiteral("cloud schedule editor"), SidebarTab::Schedules,
               [](AppState& state) {
                   if (!state.cloudTriggers().triggers().isEmpty())
                       state.cloudTriggers().openInEditor(state.cloudTriggers().triggers().first());
               }),
        window(QStringLiteral("team chart"), SidebarTab::Agents,
               [](AppState& state) { state.navigation().showOrgChartTab(state.panes().activePaneId()); }),
        // The first agent as a chat, asked once to summarise the release; the caller lets the turn end.
        window(QStringLiteral("chat"), SidebarTab::Sessions,
               [](AppState& state) {
                   // An existing chat is selected and nothing is sent, so building the screen
                   // again while that chat is active asks no second question.
                   for (const AgentSession& session : state.sessionTabs().activeSessions()) {
                       if (session.displayMode == SessionDisplayMode::Chat) {
                           state.navigation().selectSessionTab(session.id);
                           return;
                       }
                   }
                   state.launcher().startAgentChat(state.catalogues().agents().first());
                   // The new session is found through the list. The loop above met no session in
                   // chat mode, so a conversation found now is expected to be the new one's;
                   // sessions without one are passed over.
                   for (const AgentSession& session : state.sessionTabs().activeSessions()) {
                       if (ChatConversation* chat = state.sessionTabs().chatConversation(session.id))
                           chat->sendMessage(QStringLiteral("Summarise the release"));
                   }
               }),
        sheet(QStringLiteral("branch list"),
              [](AppState& state, SidebarState&, QWidget* host) -> QWidget* {
                  auto* selector = new BranchSelectorView(state.git(), state.clock(), host);
                  // The click comes first and the repository after it, so the values set below are
                  // the last ones written before the rows are measured.
                  selector->branchButton()->click();
                  showRepository(state.git());
                  // The pointer rests on the remote branch's row.
                  QListView* list = selector->branchList();
                  // rowCount() - 1 is the last row, so this relies on the model listing the remote
                  // branch after the local ones. visualRect() answers in viewport coordinates,
                  // which events sent to the viewport must carry.
                  const QRect row = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
                  // The old position (-1, -1) lies outside the viewport, as for a pointer that has
                  // just come in. sendEvent() delivers before it returns, so the events may live
                  // on the stack and the hover is handled before the popover is returned.
                  QHoverEvent hover(QEvent::HoverEnter, row.center(), QPoint(-1, -1));
                  QApplication::sendEvent(list->viewport(), &hover);
                  QHoverEvent move(QEvent::HoverMove, row.center(), QPoint(-1, -1));
                  QApplication::sendEvent(list->viewport(), &move);
                  return selector->popover();
              }),
        sheet(QStringLiteral("commit"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  auto* popover = new CommitPopover(state.git(), host);
                  // Opened before the repository is filled in, so the branches and changed files
                  // arrive as changes to an open popover.
                  popover->open(host);
                  showRepository(state.git());
                  return popover;
              }),
        sheet(QStringLiteral("git error"),
              [](AppState& state, SidebarState&, QWidget* host) {
                  auto* popover = new GitErrorPopover(state.git(), host);
                  showRepository(state.git());
                  // Set before showBelow(), so the error text is already in the state when the
                  // popover appears.
                  state.git().setLastError(Failure(QStringLiteral("error: failed to push some refs to 'origin'")));
                  popover->showBelow(host);
                  return popover;
              }),
        // Last: they put the first registered project in scope.
        projectFile(QStringLiteral("files and a code file"), QStringLiteral("main.cpp")),
        projectFile(QStringLiteral("markdown source"), QStringLiteral("notes.md")),
        projectFile(QStringLiteral("image preview"), QStringLiteral("logo.png")),
    };
}
