/*
 * Checks the store as a whole: its state after start-up, which changes it announces, how the
 * stored scope decides on projects and watched folders, and how panes, editing copies, processes
 * and history follow one another. Start-up reads settings and files, so a test prepares these in
 * its home folder before it builds an AppState. Effects of a selection arrive through posted calls
 * and need runPostedCalls, delayed work moves with the test clock, and file changes are waited for
 * with advanceUntil. Lists written in the background have to be completed with finishWrites before
 * the file is read.
 */
#include "AgentProcessManager.h"
#include "AppPaths.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "ClaudeSettingsService.h"
#include "FileWatcherService.h"
#include "JsonDate.h"
#include "OpenFileWatcherService.h"
#include "PresetState.h"
#include "ProjectListFile.h"
#include "ScheduleManager.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "ShellPresetService.h"
#include "SkillUsageService.h"
#include "StoreServices.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An agent with nothing but a name, for tests in which it needs neither a file nor a place in the
// catalogue.
Agent agentNamed(const QString& name)
{
    Agent agent;
    agent.name = name;
    return agent;
}

}  // namespace

using AppStateTest = AppStateFixture;

TEST_F(AppStateTest, AFreshStoreShowsTheTerminalOfOnePrimaryPaneWithNothingSelected)
{
    AppState state(m_clock);
    EXPECT_EQ(state.window().sidebarTab(), SidebarTab::Sessions);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    EXPECT_FALSE(state.panes().secondaryPane().has_value());
    const PaneState& pane = state.panes().primaryPane();
    EXPECT_EQ(pane.id, PaneID::Primary);
    EXPECT_EQ(pane.centerPane, CenterPane::Terminal);
    // Each optional counts as true when it holds a value, so one check covers all four selections.
    EXPECT_FALSE(pane.selectedSessionId || pane.selectedFileId || pane.selectedAgentId || pane.selectedSkillId);
    EXPECT_FALSE(pane.orgChartTabOpen || pane.agentEditorTabOpen || pane.skillEditorTabOpen
                 || pane.scheduleEditorTabOpen || pane.settingsTabOpen);
    EXPECT_FALSE(state.copies().editingAgent().has_value());
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    EXPECT_EQ(state.fileTree().cutPasteboardChangeCount(), -1);
    EXPECT_FALSE(state.window().errorMessage().has_value());
    // First run: no stored preferences.
    EXPECT_FALSE(state.editorPreferences().preferredEditorBundleId().has_value());
    EXPECT_TRUE(state.editorPreferences().showLineNumbers());
    EXPECT_FALSE(state.editorPreferences().wordWrap());
    // Built with the home scope, start-up applies the default setting: every project.
    EXPECT_EQ(state.scope().projectSelection(), ProjectSelection::all());
}

// Which setters compare before they announce is part of what listeners rely on. The sidebar tab
// and the error message stay silent on an equal value, while the tab list and the pane announce
// even when they are assigned to themselves.
TEST_F(AppStateTest, AnEqualAssignmentAnnouncesNothingWhileFieldsWithoutEqualityAlwaysDo)
{
    AppState state(m_clock);
    // The spies are attached after the store is built, so signals from start-up are not in the
    // counts.
    QSignalSpy sidebar(&state.window(), &WindowState::sidebarTabChanged);
    QSignalSpy error(&state.window(), &WindowState::errorMessageChanged);
    QSignalSpy sessions(&state.sessionTabs(), &SessionTabsState::activeSessionsChanged);
    QSignalSpy primary(&state.panes(), &PanesState::primaryPaneChanged);
    QSignalSpy editing(&state.copies(), &WorkingCopies::editingAgentChanged);

    state.window().setSidebarTab(SidebarTab::Sessions);
    state.window().setErrorMessage(QStringLiteral("Broken"));
    state.window().setErrorMessage(QStringLiteral("Broken"));
    state.sessionTabs().setActiveSessions(state.sessionTabs().activeSessions());
    state.panes().setPrimaryPane(state.panes().primaryPane());
    EXPECT_EQ(sidebar.count(), 0);
    // The first assignment changes the message from none to a text and counts; the repeated one
    // does not.
    EXPECT_EQ(error.count(), 1);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(primary.count(), 1);

    // Agents are the same agent when their ids are: a changed copy is kept without an announcement.
    Agent agent = agentNamed(QStringLiteral("writer"));
    state.copies().setEditingAgent(agent);
    agent.description = QStringLiteral("edited");
    state.copies().setEditingAgent(agent);
    // The one signal comes from the first assignment, from no agent to this one. The second
    // changes the description under the same id, so a listener that needs the new text cannot wait
    // for this signal.
    EXPECT_EQ(editing.count(), 1);
    EXPECT_EQ(state.copies().editingAgent()->description, QStringLiteral("edited"));
}

// The stored names are case-sensitive: "sessions" does not name the tab Sessions and gives no
// value, not a default.
TEST_F(AppStateTest, SidebarTabsAreBuiltFromTheirExactStoredNames)
{
    EXPECT_EQ(fromRaw<SidebarTab>(QStringLiteral("Schedules")), SidebarTab::Schedules);
    EXPECT_FALSE(fromRaw<SidebarTab>(QStringLiteral("sessions")).has_value());
}

TEST_F(AppStateTest, AMalformedProjectListGivesNoProjectsNoAlertAndIsKept)
{
    // The closing brace is missing, so the text is not valid JSON at all.
    const QByteArray malformed = "{\"projects\": [\"not a list of projects\"]";
    const QString path = ProjectListFile::defaultPath();
    // The folder of the list may not exist yet in a new home, and opening the file for writing
    // would then fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(malformed);
    out.close();

    AppState state(m_clock);
    runPostedCalls();
    EXPECT_TRUE(state.scope().projects().isEmpty());
    EXPECT_FALSE(state.window().errorMessage().has_value());
    // Start-up must not replace a list it cannot read with an empty one, or a file that could
    // still be repaired by hand would be lost.
    EXPECT_EQ(readBytes(path), malformed);
}

// An absent setting and one that matches no registered project both end in the scope of all
// projects. A project is stored as its folder path, and that path is compared exactly.
TEST_F(AppStateTest, TheStartUpScopeFollowsTheStoredSetting)
{
    const Project alpha = registerProject(QStringLiteral("work/alpha"));
    const QString alphaPath = alpha.directoryPath.toLocalFile();
    const struct {
        std::optional<QString> setting;
        ProjectSelection expected;
    } cases[] = {
        {std::nullopt, ProjectSelection::all()},
        {QStringLiteral("home"), ProjectSelection::home()},
        {QStringLiteral("all"), ProjectSelection::all()},
        {alphaPath, ProjectSelection::forProject(alpha)},
        // The registered folder URL ends in "/": a path without it names no project.
        {alphaPath.chopped(1), ProjectSelection::all()},
        {QStringLiteral("/never/registered"), ProjectSelection::all()},
    };
    for (const auto& [setting, expected] : cases) {
        // The settings outlive the stores built in this loop, so the absent case has to remove the
        // key and not just skip setting it.
        if (setting)
            Settings::shared().setValue(SettingKey<QString> {"initialProjectSelection", QString()}, *setting);
        else
            Settings::shared().remove(QStringLiteral("initialProjectSelection"));
        AppState state(m_clock);
        EXPECT_EQ(state.scope().projectSelection(), expected) << setting.value_or(QStringLiteral("(absent)")).toStdString();
        // The scope narrows what is shown, not the list: alpha stays registered in every case.
        EXPECT_EQ(state.scope().projects().size(), 1);
    }
}

TEST_F(AppStateTest, ChangingTheSecondaryPaneWithoutASplitChangesNothing)
{
    AppState state(m_clock);
    QSignalSpy primary(&state.panes(), &PanesState::primaryPaneChanged);
    QSignalSpy secondary(&state.panes(), &PanesState::secondaryPaneChanged);
    bool called = false;
    // The function handed over must not even be called when there is no secondary pane; the flag
    // tells that apart from a call whose result was thrown away.
    updatePane(state, PaneID::Secondary, [&called](PaneState& pane) {
        called = true;
        pane.selectedSessionId = QUuid::createUuid();
    });
    runPostedCalls();
    EXPECT_FALSE(called);
    EXPECT_EQ(primary.count(), 0);
    EXPECT_EQ(secondary.count(), 0);
    EXPECT_FALSE(state.panes().primaryPane().selectedSessionId.has_value());
    EXPECT_FALSE(state.panes().secondaryPane().has_value());

    // Reading the secondary pane without a split reads the primary one, id included.
    state.panes().setCenterPane(CenterPane::OrgChart);
    // The returned pane says Primary although Secondary was asked for, so callers have to go by
    // the id in the result and not by the one they passed in.
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).id, PaneID::Primary);
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).centerPane, CenterPane::OrgChart);
}

TEST_F(AppStateTest, ActivePanePropertiesActOnTheFocusedPaneOnly)
{
    AppState state(m_clock);
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // Adding the secondary pane has not moved the focus, so this still selects in the primary
    // pane. Only after the next line does the same setter reach the secondary one.
    state.panes().setSelectedSessionId(left);
    state.panes().setActivePaneId(PaneID::Secondary);
    state.panes().setSelectedSessionId(right);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, left);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, right);
    EXPECT_EQ(state.panes().selectedSessionId(), right);
    // The visible sessions are gathered from both panes, while selectedSessionId answers for the
    // active pane alone.
    EXPECT_EQ(state.panes().visibleSessionIds(), (QSet<QUuid> {left, right}));

    // A pane that does not show the terminal puts nothing on screen.
    state.panes().setCenterPane(CenterPane::OrgChart);
    // The secondary pane keeps its selected session behind the org chart, but that session no
    // longer counts as visible.
    EXPECT_EQ(state.panes().visibleSessionIds(), QSet<QUuid> {left});
}

// The editing copy follows the agent selected in the active pane, through a posted call. The test
// also guards the file: a reload must not write unsaved edits, while selecting something else must
// write them before the copy is replaced.
TEST_F(AppStateTest, OnlyTheActivePanesSelectedAgentReachesTheEditingCopyAfterTheChange)
{
    const QString writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                             "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
    writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"), "---\nname: reviewer\ndescription: Reviews\n---\nReview.\n");
    AppState state(m_clock);
    ASSERT_EQ(state.catalogues().agents().size(), 2);
    // The catalogue lists the reviewer first although the writer's file was written first. The
    // check of the name makes the test stop here if that order ever changes.
    const Agent reviewer = state.catalogues().agents().at(0);
    const Agent writer = state.catalogues().agents().at(1);
    ASSERT_EQ(writer.name, QStringLiteral("writer"));
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));

    // The primary pane has the focus, so a selection in the secondary one loads no copy, even
    // after the posted calls have run.
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedAgentId = reviewer.id; });
    runPostedCalls();
    EXPECT_FALSE(state.copies().editingAgent().has_value());

    state.panes().setSelectedAgentId(writer.id);
    EXPECT_FALSE(state.copies().editingAgent().has_value()) << "loaded only once the change has returned";
    runPostedCalls();
    ASSERT_TRUE(state.copies().editingAgent().has_value());
    EXPECT_EQ(state.copies().editingAgent()->id, writer.id);

    // The catalogue reload moves the selection itself: an unsaved copy is not written by it.
    Agent edited = *state.copies().editingAgent();
    edited.description = QStringLiteral("Writes better");
    // This assignment is not announced, since the id is unchanged, but the copy is stored and
    // counts as having changes.
    state.copies().setEditingAgent(edited);
    const QByteArray before = readBytes(writerFile);
    state.catalogues().reloadAgents();
    runPostedCalls();
    EXPECT_EQ(readBytes(writerFile), before);
    // Besides the file being untouched, the edits themselves must have survived the reload;
    // otherwise the write below would have nothing to save.
    ASSERT_TRUE(state.editing().agentHasChanges());

    // Moving the selection away writes the pending edits, then loads the next agent.
    state.panes().setSelectedAgentId(std::nullopt);
    runPostedCalls();
    EXPECT_TRUE(readBytes(writerFile).contains("Writes better"));
    EXPECT_FALSE(state.copies().editingAgent().has_value());
}

// Covers the life of the preset file: created as an empty list at first start, read again when
// something else writes it, and ignored when its content cannot be decoded, so that the last good
// presets stay.
TEST_F(AppStateTest, AMissingShellPresetFileIsCreatedEmptyAndFollowedAfterwards)
{
    const QString path = ShellPresetService::filePath();
    ASSERT_FALSE(QFileInfo::exists(path));
    AppState state(m_clock);
    // The file is written in the background, so it is read only after this has completed the
    // write.
    state.presets().finishWrites();
    EXPECT_EQ(readBytes(path), QByteArray("[]"));
    EXPECT_TRUE(state.presets().shellPresets().isEmpty());

    ShellPreset preset;
    preset.name = QStringLiteral("logs");
    preset.directory = home();
    // Saved through a separate service object, not through the store, so the store can learn of it
    // from its file watcher alone.
    ShellPresetService().savePresets({preset});
    QSignalSpy presets(&state.presets(), &PresetState::shellPresetsChanged);
    ASSERT_TRUE(advanceUntil([&presets] { return !presets.isEmpty(); }));
    EXPECT_EQ(state.presets().shellPresets(), QList<ShellPreset> {preset});

    // A file that no longer decodes changes nothing.
    const int announced = presets.count();
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This is valid JSON, but a preset cannot be built from an object that has just a number as
    // its id.
    broken.write("[{\"id\": 1}]");
    broken.close();
    // Two waits are needed. The first gives the watcher up to ten seconds of real time to notice
    // the write, the second moves the clock until the report has been delivered. Without the
    // first, the checks could run before the change was even seen and would pass without proving
    // anything.
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.services().shellPresetWatcher().hasPendingReport(); }, 10000));
    ASSERT_TRUE(advanceUntil([&state] { return !state.services().shellPresetWatcher().hasPendingReport(); }));
    EXPECT_EQ(presets.count(), announced);
    EXPECT_EQ(state.presets().shellPresets(), QList<ShellPreset> {preset});
}

TEST_F(AppStateTest, TheEmptyShellPresetFileOfAFirstStartIsWrittenEvenWhenTheStoreGoesAtOnce)
{
    const QString path = ShellPresetService::filePath();
    ASSERT_FALSE(QFileInfo::exists(path));
    // The store is destroyed as soon as it is built, so this holds only if a write still under way
    // is completed before the store is gone.
    std::make_unique<AppState>(m_clock).reset();
    EXPECT_EQ(readBytes(path), QByteArray("[]"));
}

TEST_F(AppStateTest, TheScheduleCatchUpRunsOnceAfterStartAndNeverForAGoneStore)
{
    auto state = std::make_unique<AppState>(m_clock);
    QSignalSpy checks(&state->services().scheduleManager(), &ScheduleManager::checkCompleted);
    EXPECT_TRUE(state->services().scheduleManager().isCheckTimerRunning());
    // Stops one millisecond short of the delay and then adds that millisecond, so both a catch-up
    // that runs early and one that runs late are caught.
    m_clock.advance(ScheduleManager::kCatchUpDelay.count() - 1);
    EXPECT_TRUE(checks.isEmpty());
    m_clock.advance(1);
    EXPECT_EQ(checks.count(), 1);
    EXPECT_TRUE(checks.first().first().toBool());

    // The catch-up of a store that is gone does not run.
    auto gone = std::make_unique<AppState>(m_clock);
    QSignalSpy goneChecks(&gone->services().scheduleManager(), &ScheduleManager::checkCompleted);
    // The second store is destroyed while its catch-up is still pending. The delay then passes in
    // full, so a timer left behind would fire here into a destroyed store.
    gone.reset();
    m_clock.advance(ScheduleManager::kCatchUpDelay);
    EXPECT_TRUE(goneChecks.isEmpty());
}

TEST_F(AppStateTest, WatchedFoldersFollowTheScope)
{
    const Project alpha = registerProject(QStringLiteral("work/alpha"));
    const Project beta = registerProject(QStringLiteral("work/beta"));
    // A project's directory path ends in "/" and watched paths do not, so the last character is
    // dropped to make the two comparable.
    const QString alphaRoot = alpha.directoryPath.toLocalFile().chopped(1);
    const QString betaRoot = beta.directoryPath.toLocalFile().chopped(1);
    // Beta gets a ".claude" folder and alpha does not; the two stand for the two ways of watching
    // a project.
    QDir().mkpath(betaRoot + QStringLiteral("/.claude/agents"));
    QDir().mkpath(home() + QStringLiteral("/.claude/agents"));

    AppState all(m_clock);
    const QStringList watched = all.services().fileWatcher().watchedPaths();
    // A project without a ".claude" folder has its root watched, one with it its definition folders.
    EXPECT_TRUE(watched.contains(alphaRoot));
    EXPECT_FALSE(watched.contains(betaRoot));
    EXPECT_TRUE(watched.contains(betaRoot + QStringLiteral("/.claude/agents")));
    EXPECT_TRUE(watched.contains(home() + QStringLiteral("/.claude/agents")));
    // This folder was not created in the test home, and a folder that does not exist is not
    // watched.
    EXPECT_FALSE(watched.contains(home() + QStringLiteral("/.codex/skills")));

    // The scope is read when a store is built, so this affects homeOnly and leaves the store built
    // above with all projects.
    Settings::shared().setValue(SettingKey<QString> {"initialProjectSelection", QString()}, QStringLiteral("home"));
    AppState homeOnly(m_clock);
    EXPECT_EQ(homeOnly.services().fileWatcher().watchedPaths(),
              (QStringList {home() + QStringLiteral("/.claude"), home() + QStringLiteral("/.claude/agents")}));

    // Creating ".claude" in a watched project root reloads and moves the watch to the new folder.
    QDir().mkpath(alphaRoot + QStringLiteral("/.claude"));
    // The result of the wait is not used, because the next line checks the same condition and
    // reports a timeout as a failure.
    advanceUntil([&all, &alphaRoot] { return !all.services().fileWatcher().watchedPaths().contains(alphaRoot); });
    EXPECT_FALSE(all.services().fileWatcher().watchedPaths().contains(alphaRoot));
    EXPECT_TRUE(all.services().fileWatcher().watchedPaths().contains(alphaRoot + QStringLiteral("/.claude")));
}

// The git folder is watched if exactly one project is in scope and it has such a folder. Under
// "home" or "all" there is no single repository to report on, so the git state must be empty too.
TEST_F(AppStateTest, TheGitFolderIsWatchedOnlyForASingleProjectThatHasOne)
{
    const Project plain = registerProject(QStringLiteral("work/plain"));
    const Project repository = registerProject(QStringLiteral("work/repo"));
    // The directory path already ends in "/", so ".git" can be appended as it is. An empty folder
    // is enough for the watch.
    QDir().mkpath(repository.directoryPath.toLocalFile() + QStringLiteral(".git"));
    const SettingKey<QString> scope {"initialProjectSelection", QString()};
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("home"), false},
        {QStringLiteral("all"), false},
        {plain.directoryPath.toLocalFile(), false},
        {repository.directoryPath.toLocalFile(), true},
    };
    for (const auto& [setting, armed] : cases) {
        Settings::shared().setValue(scope, setting);
        AppState state(m_clock);
        EXPECT_EQ(!state.services().gitHeadWatcher().watchedPaths().isEmpty(), armed) << setting.toStdString();
        if (!state.scope().projectSelection().isProject()) {
            EXPECT_FALSE(state.git().isRepository());
            EXPECT_FALSE(state.git().status().has_value());
        }
    }
}

// A linked work tree or a submodule has a ".git" file naming its git folder: that folder is watched.
TEST_F(AppStateTest, AGitFileIsFollowedToTheGitFolderItNames)
{
    const Project linked = registerProject(QStringLiteral("work/linked"));
    const QString root = linked.directoryPath.toLocalFile();
    const QString gitFolder = home() + QStringLiteral("/work/main/.git/worktrees/linked");
    QDir().mkpath(gitFolder);
    const SettingKey<QString> scope {"initialProjectSelection", QString()};
    Settings::shared().setValue(scope, root);
    // A relative path counts from the folder that holds the ".git" file: from work/linked,
    // "../main/.git/worktrees/linked" leads to work/main/.git/worktrees/linked, the folder created
    // above. The third path names a folder that does not exist and the last text has no "gitdir:"
    // entry, so both give no watch.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"gitdir: ../main/.git/worktrees/linked\n", {QDir::cleanPath(gitFolder)}},
        {"gitdir: " + gitFolder.toUtf8() + "\n", {QDir::cleanPath(gitFolder)}},
        {"gitdir: ../main/.git/worktrees/gone\n", {}},
        {"not a git file\n", {}},
    };
    for (const auto& [content, watched] : cases) {
        // Rewritten before each new store, since the file is looked at while the store starts.
        writeHomeFile(QStringLiteral("work/linked/.git"), content);
        AppState state(m_clock);
        EXPECT_EQ(state.services().gitHeadWatcher().watchedPaths(), watched) << content.toStdString();
    }
}

// A hook command without quotes would be split by a shell at a space in its path. Start-up
// therefore replaces an unquoted command with the quoted form for its own script, and leaves a
// quoted one as it stands.
TEST_F(AppStateTest, AnUnquotedSkillUsageHookIsRegisteredAgainAtStart)
{
    // Builds a settings file with a single PostToolUse hook for the Skill tool; the command is the
    // one part that differs between the two runs.
    const auto settingsWithCommand = [](const QString& command) {
        return QJsonDocument(QJsonObject {
                                 {"hooks",
                                  QJsonObject {{"PostToolUse",
                                                QJsonArray {QJsonObject {
                                                    {"matcher", "Skill"},
                                                    {"hooks", QJsonArray {QJsonObject {{"type", "command"},
                                                                                       {"command", command}}}},
                                                }}}}},
                             })
            .toJson();
    };
    const ClaudeSettingsService& settings = ClaudeSettingsService::shared();

    const QString quoted = QStringLiteral("\"/elsewhere/hooks/log-skill-usage.sh\"");
    writeHomeFile(QStringLiteral(".claude/settings.json"), settingsWithCommand(quoted));
    { AppState state(m_clock); }
    EXPECT_EQ(settings.skillUsageHookCommand(), quoted);
    // A quoted command is accepted even though it points elsewhere, so start-up has no reason to
    // install its own script.
    EXPECT_FALSE(QFileInfo::exists(SkillUsageService::hookScriptPath()));

    writeHomeFile(QStringLiteral(".claude/settings.json"),
                  settingsWithCommand(QStringLiteral("/elsewhere/hooks/log-skill-usage.sh")));
    { AppState state(m_clock); }
    // The old path is not merely put in quotes: the command now names the store's own script,
    // which has to exist as well, or the hook would point at nothing.
    EXPECT_EQ(settings.skillUsageHookCommand(), ClaudeSettingsService::scriptCommand(SkillUsageService::hookScriptPath()));
    EXPECT_TRUE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
}

TEST_F(AppStateTest, LoadedSkillsAreListedAndTheirFoldersWatched)
{
    writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"), "---\nname: pdf\ndescription: Reads PDFs\n---\nUse it.\n");
    AppState state(m_clock);
    ASSERT_EQ(state.catalogues().skills().size(), 1);
    EXPECT_EQ(state.catalogues().skills().first().name, QStringLiteral("pdf"));
    // The watch is on the skill's own folder, the one that holds its SKILL.md.
    EXPECT_TRUE(state.services().fileWatcher().watchedPaths().contains(home() + QStringLiteral("/.claude/skills/pdf")));

    // Selecting it opens the skill editor on a copy; an edited copy counts as a change.
    state.navigation().selectSkill(state.catalogues().skills().first());
    EXPECT_EQ(state.panes().centerPane(), CenterPane::SkillEditor);
    EXPECT_EQ(state.panes().skillEditorTabName(), QStringLiteral("pdf"));
    EXPECT_EQ(state.panes().inspectorTarget(), SidePanelTarget::Skill);
    EXPECT_FALSE(state.editing().skillHasChanges());
    // A copy is taken, changed and handed back, because the change has to go through the setter to
    // reach the editing copy.
    Skill edited = *state.copies().editingSkill();
    edited.description = QStringLiteral("Reads and writes PDFs");
    state.copies().setEditingSkill(edited);
    EXPECT_TRUE(state.editing().skillHasChanges());
}

TEST_F(AppStateTest, OpeningAProjectMovesItToTheFrontAndRegisteringKeepsOneEntryPerFolder)
{
    const Project alpha = registerProject(QStringLiteral("work/alpha"));
    const Project beta = registerProject(QStringLiteral("work/beta"));
    // Starts in the home scope, so that opening beta below really changes the scope.
    Settings::shared().setValue(SettingKey<QString> {"initialProjectSelection", QString()}, QStringLiteral("home"));
    AppState state(m_clock);
    ASSERT_EQ(state.scope().projects(), (QList<Project> {alpha, beta}));

    state.scope().loadProject(beta);
    EXPECT_EQ(state.scope().projectSelection(), ProjectSelection::forProject(beta));
    ASSERT_EQ(state.scope().projects().size(), 2);
    // Opening reorders the list and renews the time of last opening; the project keeps its id and
    // gets no second entry.
    EXPECT_EQ(state.scope().projects().first().id, beta.id);
    EXPECT_GT(state.scope().projects().first().lastOpenedAt, beta.lastOpenedAt);
    // The list is saved in the background, so reading the file any earlier might still find the
    // old order.
    state.scope().finishWrites();
    EXPECT_EQ(ProjectListFile().load().projects, state.scope().projects());

    // The same folder spelled with "." and ".." or without its final "/" is already registered.
    const QString alphaPath = alpha.folderPath();
    // False means that the folder is already known. The next spelling, ".../alpha/../alpha/.",
    // comes down to the same folder once it is cleaned, so it is refused as well.
    EXPECT_FALSE(state.scope().registerProjectIfNeeded(alphaPath));
    EXPECT_FALSE(state.scope().registerProjectIfNeeded(alphaPath + QStringLiteral("/../alpha/.")));
    const QString gamma = makeHomeFolder(QStringLiteral("work/gamma"));
    EXPECT_TRUE(state.scope().registerProjectIfNeeded(gamma));
    EXPECT_EQ(state.scope().projects().first().name, QStringLiteral("gamma"));
    state.scope().finishWrites();
    // Alpha, beta and gamma: the two other spellings of alpha have left no entry in the file.
    EXPECT_EQ(ProjectListFile().load().projects.size(), 3);
}

// Three tabs in the primary pane are needed to tell the rule apart: after closing a, its neighbour
// would be b, but the last tab is c.
TEST_F(AppStateTest, ClosingATabSelectsTheLastTabLeftInItsOwnPane)
{
    AppState state(m_clock);
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    const AgentSession a = makeSessionTab(PaneID::Primary);
    const AgentSession b = makeSessionTab(PaneID::Primary);
    const AgentSession c = makeSessionTab(PaneID::Primary);
    const AgentSession right = makeSessionTab(PaneID::Secondary);
    state.sessionTabs().setActiveSessions({a, b, c, right});
    // Selected while the primary pane still has the focus; the focus moves afterwards, so that a
    // is closed from the other pane.
    state.panes().setSelectedSessionId(a.id);
    state.panes().setActivePaneId(PaneID::Secondary);
    state.panes().setSelectedSessionId(right.id);

    // The primary pane is not the active one: its own selection moves, to its last tab, not a neighbour.
    state.sessionActions().closeTab(a.id);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, c.id);
    EXPECT_EQ(state.panes().primaryPane().selectedAgentId, c.agentId);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, right.id);

    // A tab that is not selected goes without moving the selection.
    state.sessionActions().closeTab(b.id);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, c.id);

    state.sessionActions().closeTab(right.id);
    // The secondary pane had one tab, and the tab left in the primary pane is not borrowed for it:
    // both selections become empty.
    EXPECT_FALSE(state.panes().secondaryPane()->selectedSessionId.has_value());
    EXPECT_FALSE(state.panes().secondaryPane()->selectedAgentId.has_value());
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 1);
}

// An unread mark is cleared when a session enters the visible set, not for as long as it stays in
// it. The test moves two sessions in and out of that set and compares what each push does to their
// marks.
TEST_F(AppStateTest, TheVisibilityPushClearsUnreadMarksOnlyForSessionsThatCameOnScreen)
{
    AppState state(m_clock);
    AgentProcessManager& manager = state.services().processManager();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid unknown = QUuid::createUuid();
    for (const QUuid& sessionId : {a, b}) {
        auto* record = new AgentProcess(QUuid::createUuid());
        // Both sessions start with a mark, so a mark that is missing later was cleared by a push.
        record->setHasUnreadOutput(true);
        manager.registerProcess(sessionId, record);
    }
    QSignalSpy viewing(&manager, &AgentProcessManager::viewingSessionIdsChanged);

    state.panes().setSelectedSessionId(a);
    EXPECT_TRUE(manager.process(a)->hasUnreadOutput()) << "pushed later, on the event loop";
    runPostedCalls();
    EXPECT_FALSE(manager.process(a)->hasUnreadOutput());
    EXPECT_EQ(manager.viewingSessionIds(), QSet<QUuid> {a});

    // A stays on screen, so a mark it gets now is not its "coming on screen" and stays.
    manager.process(a)->setHasUnreadOutput(true);
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedSessionId = b; });
    runPostedCalls();
    EXPECT_EQ(manager.viewingSessionIds(), (QSet<QUuid> {a, b}));
    EXPECT_TRUE(manager.process(a)->hasUnreadOutput());
    EXPECT_FALSE(manager.process(b)->hasUnreadOutput());

    // B leaves the screen with its secondary pane's org chart and keeps whatever mark it has.
    manager.process(b)->setHasUnreadOutput(true);
    // The session stays selected in the pane; showing the org chart is enough to take it off the
    // screen.
    updatePane(state, PaneID::Secondary, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
    runPostedCalls();
    EXPECT_EQ(manager.viewingSessionIds(), QSet<QUuid> {a});
    EXPECT_TRUE(manager.process(b)->hasUnreadOutput());

    // A change that leaves the visible set as it was pushes nothing.
    const int pushes = viewing.count();
    // Having the org chart tab open is not the same as showing it: the pane changes, but its
    // centre and so the visible set do not.
    state.panes().setOrgChartTabOpen(true);
    runPostedCalls();
    EXPECT_EQ(viewing.count(), pushes);

    // A session without a process record still goes on screen.
    state.panes().setSelectedSessionId(unknown);
    runPostedCalls();
    EXPECT_EQ(manager.viewingSessionIds(), QSet<QUuid> {unknown});
}

// The test calls the manager's callbacks itself, in the order resume id first and end second, so
// no child process is needed to see what the store does with them.
TEST_F(AppStateTest, AnEndedSessionIsFinalisedInTheHistoryAndEndsACreation)
{
    AppState state(m_clock);
    AgentProcessManager& manager = state.services().processManager();
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentName = QStringLiteral("writer");
    state.sessionHistoryService().recordSessionStart(session);
    auto* record = new AgentProcess(QUuid::createUuid());
    record->setClaudeResumeId(QStringLiteral("resume-7"));
    // A raw wait status holds the exit code in its second byte: 3 << 8 is 768, and the history is
    // expected to turn that back into 3.
    record->setStatus(AgentProcessStatus::stopped(3 << 8));
    manager.registerProcess(session.id, record);

    // The store installs both callbacks while it is being built. Calling an empty std::function
    // would throw, so the test stops here if one is not set.
    ASSERT_TRUE(manager.onResumeIdDetected && manager.onSessionTerminated);
    manager.onResumeIdDetected(session.id, QStringLiteral("resume-7"));
    manager.onSessionTerminated(session.id, std::nullopt, record->agentId());
    const SessionRecord& finalised = state.sessionHistoryService().records().first();
    EXPECT_TRUE(finalised.endedAt.has_value());
    // The history keeps the code a shell would report, not the raw wait status.
    EXPECT_EQ(finalised.exitCode, 3);
    EXPECT_EQ(finalised.claudeResumeId, QStringLiteral("resume-7"));

    CreationSession creation;
    creation.creationType = CreationType::Skill;
    state.sessionTabs().setCreationSession(creation);
    // The creation has neither a process record nor a history entry here; its id alone has to be
    // enough for the store to end it.
    manager.onSessionTerminated(creation.id, std::nullopt, std::nullopt);
    EXPECT_FALSE(state.sessionTabs().creationSession().has_value());
}
