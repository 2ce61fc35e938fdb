/*
 * Triggers the commands of the main window's menus, of a session tab's menu and of the pane tabs,
 * and checks what each one changed. The fixture starts a store over a temporary home, shows a real
 * window on it and replaces the two closing prompts with automatic answers. The menu tests keep a
 * map from title to check, walk the menu that is really there and run the check for each title
 * found. They then go through the map the other way, so an item without a check and a check
 * without an item both fail. The last test clicks the tab widgets themselves.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "commands/AppCommands.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "window/MainWindow.h"
#include "ManualRuntimeClock.h"
#include "panes/PaneTabStrip.h"
#include "panes/StripTab.h"
#include "window/QuitCoordinator.h"
#include "alerts/RunningSessionPrompt.h"
#include "Settings.h"
#include "creation/DuplicateSheet.h"
#include "StoreServices.h"
#include "SharedSettingKeys.h"
#include "alerts/UnsavedFilePrompt.h"
#include "WorkingCopies.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <memory>

namespace {

// Every command reachable from the menu, submenus opened, separators left out.
void collectActions(const QList<QAction*>& actions, QList<QAction*>& into)
{
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        // An item that opens a submenu stands for its contents and is not listed itself, so
        // triggering the collected actions never triggers a mere heading.
        if (action->menu())
            collectActions(action->menu()->actions(), into);
        else
            into << action;
    }
}

// The leaf commands of a tab menu, each with the title of its top-level item.
QList<std::pair<QString, QAction*>> menuCommands(QMenu* menu)
{
    QList<std::pair<QString, QAction*>> commands;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QList<QAction*> leaves;
        // Passing a list of one lets a plain item return itself and a submenu return its leaves. A
        // submenu "Share Context" with two targets gives two pairs, both titled "Share Context".
        collectActions({action}, leaves);
        for (QAction* leaf : leaves)
            commands.append({action->text(), leaf});
    }
    return commands;
}

}  // namespace

// Every command of the window's menus and every action of a pane's tabs is triggered here and checked
// by what it changed in the store (or, for the few that change nothing of it, by what they did
// instead), so a command left unconnected fails a check, and one added without a check fails too.
class MainWindowCommandsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // Both definitions are written before the store starts, so that `reviewer` finds its agent
        // already listed.
        writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                      "---\nname: reviewer\ndescription: Reviews\n---\nReview the code.\n");
        writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy up.\n");
        startStore();
        window = std::make_unique<MainWindow>(*m_state, quit);
        // On screen, the window hands the store to the quit coordinator.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Closing a changed file tab discards its edits without a dialog.
        UnsavedFilePrompt::setAsker([](QWidget*, const OpenFile&) { return true; });
        // Closing the tab of a running tool stops it without a dialog.
        RunningSessionPrompt::setAsker([](QWidget*, const AgentSession&) { return true; });
    }

    void TearDown() override
    {
        // The window goes first, because it was built on the store and the quit coordinator.
        window.reset();
        // The askers are static and would otherwise answer for later tests too.
        UnsavedFilePrompt::setAsker({});
        RunningSessionPrompt::setAsker({});
        AppStateFixture::TearDown();
    }

    // No tabs, no files, one empty pane, nothing selected or edited.
    void resetStore()
    {
        // The second pane is removed before the primary one is made active and replaced, so
        // neither step leaves the active id on a pane that is gone.
        m_state->panes().setSecondaryPane(std::nullopt);
        m_state->panes().setActivePaneId(PaneID::Primary);
        m_state->panes().setPrimaryPane(PaneState(PaneID::Primary));
        m_state->sessionTabs().setActiveSessions({});
        m_state->fileTabs().setOpenFiles({});
        m_state->copies().setEditingAgent(std::nullopt);
        m_state->copies().setEditingSkill(std::nullopt);
        // Lets calls posted by these changes run now, so they cannot land in the middle of the
        // next check.
        runPostedCalls();
    }

    Agent reviewer() const { return listedAgent(*m_state, QStringLiteral("reviewer")); }

    void selectReviewer()
    {
        m_state->navigation().selectAgent(reviewer());
        runPostedCalls();
    }

    // Open tabs of sessions with no process, in the primary pane.
    QList<AgentSession> openSessionTabs(int count)
    {
        QList<AgentSession> tabs;
        for (int index = 0; index < count; ++index)
            tabs << makeSessionTab(PaneID::Primary, QStringLiteral("tab %1").arg(index + 1));
        // Replaces the whole list, so these tabs are the only ones open and their indexes in the
        // result match the store.
        m_state->sessionTabs().setActiveSessions(tabs);
        return tabs;
    }

    // A file tab in front of the primary pane.
    OpenFile showFile(const QString& name, const QString& content, bool hasChanges)
    {
        // The disk text differs from the usual `content`, so a save can be told from a file that
        // was never written.
        const QString path = writeHomeFile(name, "on disk\n");
        OpenFile file = makeOpenFile(path, content, hasChanges);
        m_state->fileTabs().setOpenFiles(m_state->fileTabs().openFiles() + QList<OpenFile> {file});
        // Being open is not enough to be in front: the pane must both select the file and show the
        // file editor.
        updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) {
            pane.selectedFileId = file.id;
            pane.centerPane = CenterPane::FileEditor;
        });
        return file;
    }

    bool dialogShown(const QString& title) const
    {
        for (QDialog* dialog : window->findChildren<QDialog*>()) {
            // Dialogs that were closed may still be children of the window, so only visible ones
            // count.
            if (dialog->isVisible() && dialog->windowTitle() == title)
                return true;
        }
        return false;
    }

    PaneTabStrip* strip(PaneID paneId) const
    {
        for (PaneTabStrip* candidate : window->findChildren<PaneTabStrip*>()) {
            if (candidate->paneId() == paneId)
                return candidate;
        }
        // Null when the window has no strip for that pane; the tests assert on it before using the
        // strip.
        return nullptr;
    }

    StripTab* editorTab(PaneTabStrip* paneStrip, const QString& key) const
    {
        // A version 5 id is computed from its namespace and name, so the same key always gives the
        // same id. The test can therefore work out the id of the "settings" tab without asking the
        // strip for it.
        const QUuid id = QUuid::createUuidV5(QUuid(), key);
        for (StripTab* tab : paneStrip->findChildren<StripTab*>()) {
            // Only a tab hidden itself is passed over. `isHidden` stays false when just a parent
            // is not visible.
            if (tab->id() == id && !tab->isHidden())
                return tab;
        }
        return nullptr;
    }

    // A click on the tab, and one on its close button, as the user makes them.
    static void click(QWidget* tab) { QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4)); }
    // The cast is not checked, so the widget passed must be a StripTab and not null.
    static void clickClose(QWidget* tab) { static_cast<StripTab*>(tab)->closeButton()->click(); }

    // Gives a copy of the session as the store has it now, so call it again after each command. It
    // is empty once the tab is closed, which the Close check relies on.
    std::optional<AgentSession> tab(const QUuid& sessionId) const
    {
        for (const AgentSession& session : m_state->sessionTabs().activeSessions()) {
            if (session.id == sessionId)
                return session;
        }
        return std::nullopt;
    }

    // The order of these three matters: the coordinator is built with the clock and the window
    // with the coordinator, and members are destroyed in reverse.
    ManualRuntimeClock clock;
    QuitCoordinator quit {clock};
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowCommandsTest, EveryMenuCommandActsOnTheStore)
{
    using Check = std::function<void(QAction*)>;
    // Keyed by the exact text of the menu item, so renaming a command means renaming its entry
    // here.
    std::map<QString, Check> checks;
    checks[QStringLiteral("New File")] = [this](QAction* action) {
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->fileTree().showingFileCreationAlert());
        EXPECT_FALSE(m_state->fileTree().fileCreationIsDirectory());
        EXPECT_TRUE(dialogShown(QStringLiteral("New File"))) << "the window shows the name prompt";
        // `resetStore` does not touch this flag, so the check clears it; otherwise the next one
        // could pass on a prompt left over from this one.
        m_state->fileTree().setShowingFileCreationAlert(false);
    };
    checks[QStringLiteral("New Folder")] = [this](QAction* action) {
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->fileTree().showingFileCreationAlert());
        // Both creation commands raise the same alert, and only this flag tells a folder from a
        // file.
        EXPECT_TRUE(m_state->fileTree().fileCreationIsDirectory());
        EXPECT_TRUE(dialogShown(QStringLiteral("New Folder")));
        m_state->fileTree().setShowingFileCreationAlert(false);
    };
    checks[QStringLiteral("Save")] = [this](QAction* action) {
        const OpenFile file = showFile(QStringLiteral("saved.txt"), QStringLiteral("edited\n"), true);
        action->trigger();
        finishLaunches();
        // Read back from disk, where `showFile` had written other text, so only a real save gives
        // "edited".
        EXPECT_EQ(readBytes(file.url.toLocalFile()), QByteArray("edited\n"));
        EXPECT_FALSE(m_state->fileTabs().openFiles().first().hasChanges);
    };
    checks[QStringLiteral("Revert")] = [this](QAction* action) {
        selectReviewer();
        m_state->copies().setAgentDescription(QStringLiteral("Changed"));
        // Without a change to begin with, the final check would pass even if the command did
        // nothing.
        ASSERT_TRUE(m_state->editing().agentHasChanges());
        action->trigger();
        finishLaunches();
        EXPECT_FALSE(m_state->editing().agentHasChanges());
    };
    // Opens the settings window, which the application connects; the store keeps no part of it.
    checks[QStringLiteral("Settings...")] = [this](QAction* action) {
        // The spy is set up before the trigger, because it counts only signals sent after it
        // exists.
        QSignalSpy requested(window.get(), &MainWindow::settingsRequested);
        action->trigger();
        finishLaunches();
        EXPECT_EQ(requested.count(), 1);
    };
    checks[QStringLiteral("Quit Brindlow")] = [this](QAction* action) {
        // These tabs have no process behind them, so quitting can finish without the clock being
        // moved on.
        openSessionTabs(2);
        QSignalSpy end(&quit, &QuitCoordinator::terminate);
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
        EXPECT_TRUE(quit.isQuitting());
        EXPECT_EQ(end.count(), 1) << "no live session to wait for";
    };
    for (const QString& mode : {QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("Claude"), QStringLiteral("System")}) {
        checks[mode] = [mode](QAction* action) {
            // The setting starts from a different value than the one under test, so a command that
            // does nothing fails. "Dark" starts from light and the other three start from dark.
            Settings::shared().setValue(SharedSettingKeys::appearanceMode, mode == QStringLiteral("Dark") ? QStringLiteral("light")
                                                                                                          : QStringLiteral("dark"));
            action->trigger();
            // The stored value is the menu title in lower case, for example "claude" for "Claude".
            EXPECT_EQ(Settings::shared().value(SharedSettingKeys::appearanceMode), mode.toLower());
        };
    }
    checks[QStringLiteral("Split Editor")] = [this](QAction* action) {
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->panes().secondaryPane().has_value());
        EXPECT_EQ(action->text(), QStringLiteral("Close Split"));
        // The same action now carries the other title. Triggering it again tests closing and
        // leaves the window unsplit.
        action->trigger();
        finishLaunches();
        EXPECT_FALSE(m_state->panes().secondaryPane().has_value());
    };
    checks[QStringLiteral("Duplicate")] = [this](QAction* action) {
        selectReviewer();
        action->trigger();
        finishLaunches();
        DuplicateSheet* sheet = window->commands()->duplicateSheet();
        ASSERT_NE(sheet, nullptr) << "an agent is copied through the sheet";
        EXPECT_TRUE(sheet->isVisible());
        // Accepts the sheet without typing anything, so the new agent gets the name the sheet
        // proposed, "reviewer-copy".
        sheet->duplicate();
        EXPECT_EQ(listedAgent(*m_state, QStringLiteral("reviewer-copy")).name, QStringLiteral("reviewer-copy"));

        // The command takes a different path for a selected session than for a selected agent, so
        // the agent's leftovers are cleared before the second half.
        resetStore();
        AgentSession session = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer"));
        // Tied to a real agent, so the copy can be recognised by carrying the same agent id.
        session.agentId = reviewer().id;
        m_state->sessionTabs().setActiveSessions({session});
        m_state->panes().setSelectedSessionId(session.id);
        action->trigger();
        finishLaunches();
        ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 2) << "a selected session is duplicated at once";
        EXPECT_EQ(m_state->sessionTabs().activeSessions().last().agentId, session.agentId);
    };
    checks[QStringLiteral("Start Agent")] = [this](QAction* action) {
        selectReviewer();
        action->trigger();
        finishLaunches();
        // The store was emptied before this check, so the one session must come from the command.
        // The assertion also guards `first` on the next line against an empty list.
        ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
        EXPECT_EQ(m_state->sessionTabs().activeSessions().first().agentId, reviewer().id);
    };
    checks[QStringLiteral("Close Tab")] = [this](QAction* action) {
        const QList<AgentSession> tabs = openSessionTabs(2);
        // The second tab is selected because a command that just closed the first one would then
        // fail.
        m_state->panes().setSelectedSessionId(tabs.at(1).id);
        action->trigger();
        finishLaunches();
        ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
        EXPECT_EQ(m_state->sessionTabs().activeSessions().first().id, tabs.at(0).id);

        // The remaining session tab stays open behind the file, so this shows that the command
        // closes whatever is in front. The file has unsaved edits, which the asker set in `SetUp`
        // agrees to drop.
        showFile(QStringLiteral("closing.txt"), QStringLiteral("edited\n"), true);
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty()) << "a file tab in front closes";
        EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
    };
    for (int number = 1; number <= 9; ++number) {
        checks[QStringLiteral("Tab %1").arg(number)] = [this, number](QAction* action) {
            const QList<AgentSession> tabs = openSessionTabs(9);
            // Selects a tab other than the target, so the command has to change something. "Tab 1"
            // starts from the second tab; "Tab 5" starts from the first and must end at index 4.
            m_state->panes().setSelectedSessionId(tabs.at(number == 1 ? 1 : 0).id);
            action->trigger();
            finishLaunches();
            EXPECT_EQ(m_state->panes().selectedSessionId(), tabs.at(number - 1).id);
        };
    }

    QList<QAction*> actions;
    collectActions(window->menuBar()->actions(), actions);
    std::set<QString> checked;
    for (QAction* action : actions) {
        // Copied before the check runs, since a check can change the action's own title, as
        // splitting the editor does.
        const QString title = action->text();
        SCOPED_TRACE(title.toStdString());
        const auto check = checks.find(title);
        if (check == checks.end()) {
            // Recorded without stopping, so one run reports all the commands that lack a check.
            ADD_FAILURE() << "no check for the menu command; add one that looks at what it changes";
            continue;
        }
        // Each check starts from an empty store, so it does not depend on where its command stands
        // in the menus.
        resetStore();
        check->second(action);
        checked.insert(title);
    }
    // Catches the opposite gap: a check whose command was removed or renamed would otherwise
    // silently never run.
    for (const auto& [title, check] : checks)
        EXPECT_TRUE(checked.count(title)) << "the menus have no command " << title.toStdString();
}

TEST_F(MainWindowCommandsTest, EverySessionTabMenuCommandActsOnTheStore)
{
    // Moving a tab to the other pane needs a second pane to exist. The primary one is made active
    // again because the tabs and their menus are looked for there.
    m_state->navigation().openSecondaryPane();
    m_state->panes().setActivePaneId(PaneID::Primary);
    const Agent agent = reviewer();
    m_state->launcher().startAgent(agent);
    // Each launch is finished before the next starts, so the indexes used below are settled.
    finishLaunches();
    m_state->launcher().startAgent(agent);
    finishLaunches();
    m_state->launcher().startAgent(agent);
    finishLaunches();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 3);
    const QUuid live = m_state->sessionTabs().activeSessions().at(0).id;
    // The third session is stopped and the first stays live. The second gets no menu of its own
    // here, so it is still there as a share target once the stopped one has been closed.
    const QUuid stopped = m_state->sessionTabs().activeSessions().at(2).id;
    m_state->services().processManager().stop(stopped, QStringLiteral("test"));
    // Set after the stop, so that this session has a conversation to resume while its process is
    // not running.
    m_state->services().processManager().process(stopped)->setClaudeResumeId(QStringLiteral("resume-1"));
    PaneTabStrip* primary = strip(PaneID::Primary);
    ASSERT_NE(primary, nullptr);

    using Check = std::function<void(const QUuid& sessionId, QAction*)>;
    std::map<QString, Check> checks;
    checks[QStringLiteral("Rename")] = [&](const QUuid& sessionId, QAction* action) {
        action->trigger();
        finishLaunches();
        // The name is edited in the strip itself, so the command only opens the field; nothing is
        // renamed until the commit below.
        ASSERT_TRUE(primary->isRenaming());
        primary->renameField()->setText(QStringLiteral("renamed"));
        primary->commitRename();
        EXPECT_EQ(tab(sessionId)->shownName(), QStringLiteral("renamed"));
    };
    checks[QStringLiteral("Resume")] = [&](const QUuid& sessionId, QAction* action) {
        action->trigger();
        finishLaunches();
        EXPECT_TRUE(m_state->services().processManager().isRunning(sessionId));
    };
    // The first target of the submenu, which lists the other tabs in tab order.
    checks[QStringLiteral("Share Context")] = [&](const QUuid& sessionId, QAction* action) {
        // Gives the source terminal something to share.
        terminalOf(sessionId)->text = QStringLiteral("what was said");
        // Must be the same session as the first submenu entry, the only one triggered. For the
        // stopped session that is the live one, which comes first in tab order.
        const QUuid target = m_state->sessionTabs().otherActiveSessions(sessionId).first().id;
        // The target may have been sent text already, so only what follows this point is searched.
        const qsizetype before = terminalOf(target)->sent.size();
        action->trigger();
        finishLaunches();
        EXPECT_FALSE(m_state->window().errorMessage().has_value());
        EXPECT_TRUE(terminalOf(target)->sent.mid(before).contains("Sharing conversation context"));
    };
    checks[QStringLiteral("Duplicate")] = [&](const QUuid& sessionId, QAction* action) {
        const int count = m_state->sessionTabs().activeSessions().size();
        action->trigger();
        finishLaunches();
        EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), count + 1);
    };
    checks[QStringLiteral("New Session With")] = [&](const QUuid& sessionId, QAction* action) {
        const int count = m_state->sessionTabs().activeSessions().size();
        action->trigger();
        finishLaunches();
        ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), count + 1);
        // The submenu title is the same for each tool, so the leaf's own text decides what to
        // expect: a text starting with "Codex" means Codex, and anything else is taken as Claude.
        const CLIProviderType expected = action->text().startsWith(QStringLiteral("Codex")) ? CLIProviderType::Codex
                                                                                            : CLIProviderType::Claude;
        EXPECT_EQ(m_state->sessionTabs().activeSessions().last().cliProviderType, expected);
    };
    checks[QStringLiteral("Move to Other Pane")] = [&](const QUuid& sessionId, QAction* action) {
        action->trigger();
        finishLaunches();
        EXPECT_EQ(tab(sessionId)->paneId, PaneID::Secondary);
        // Moved back so that the commands still to come find the session in the primary pane, as
        // they did before.
        m_state->navigation().moveSession(sessionId, PaneID::Primary);
    };
    checks[QStringLiteral("Close")] = [&](const QUuid& sessionId, QAction* action) {
        action->trigger();
        finishLaunches();
        // The commands run in menu order on one session, so a command listed after Close would get
        // an id whose tab is gone.
        EXPECT_FALSE(tab(sessionId).has_value());
    };

    // Shared by both menus: a command counts as covered if either the stopped or the live session
    // offers it.
    std::set<QString> checked;
    for (const QUuid& sessionId : {stopped, live}) {
        // One share target is enough to show the command is wired.
        std::unique_ptr<QMenu> menu(primary->sessionMenu(*tab(sessionId), nullptr));
        // Reset for each menu, so sharing is tried once from the stopped session and once from the
        // live one.
        bool shared = false;
        for (const auto& [title, action] : menuCommands(menu.get())) {
            SCOPED_TRACE((title + QStringLiteral(" > ") + action->text()).toStdString());
            if (title == QStringLiteral("Share Context")) {
                if (shared)
                    continue;
                shared = true;
            }
            // Looked up by the top-level title, so all the leaves of one submenu share a check.
            const auto check = checks.find(title);
            if (check == checks.end()) {
                ADD_FAILURE() << "no check for the tab menu command; add one that looks at what it changes";
                continue;
            }
            check->second(sessionId, action);
            checked.insert(title);
        }
    }
    // Run after both menus, since a command may be offered for only one of the two sessions.
    for (const auto& [title, check] : checks)
        EXPECT_TRUE(checked.count(title)) << "no tab menu offered " << title.toStdString();
}

TEST_F(MainWindowCommandsTest, EveryTabOfThePaneStripOpensAndClosesThroughTheStore)
{
    PaneTabStrip* primary = strip(PaneID::Primary);
    ASSERT_NE(primary, nullptr);

    // Session tabs.
    const QList<AgentSession> sessions = openSessionTabs(2);
    click(primary->sessionTab(sessions.at(1).id));
    EXPECT_EQ(m_state->panes().selectedSessionId(), sessions.at(1).id);
    // The tab is fetched from the strip again and not kept from the click, which may have changed
    // what the strip shows.
    clickClose(primary->sessionTab(sessions.at(1).id));
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().first().id, sessions.at(0).id);

    // File tabs: opened by the store's own open, so every way a file arrives can be closed again.
    const QString first = writeHomeFile(QStringLiteral("first.txt"), "one\n");
    const QString second = writeHomeFile(QStringLiteral("second.txt"), "two\n");
    m_state->files().openFile(QUrl::fromLocalFile(first));
    m_state->files().openFile(QUrl::fromLocalFile(second));
    // File reads finish later, so the open files can be counted only after this.
    finishFileReads();
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 2);
    const QUuid firstId = m_state->fileTabs().openFiles().at(0).id;
    const QUuid secondId = m_state->fileTabs().openFiles().at(1).id;
    // The second file was opened last, so clicking the first tab has to change the selection.
    click(primary->fileTab(firstId));
    EXPECT_EQ(m_state->panes().selectedFileId(), firstId);
    clickClose(primary->fileTab(firstId));
    EXPECT_EQ(m_state->fileTabs().openFiles().size(), 1);
    // Closing the selected file brings the remaining one forward. Once that is closed too, the
    // pane goes back to the terminal.
    EXPECT_EQ(m_state->panes().selectedFileId(), secondId);
    clickClose(primary->fileTab(secondId));
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);

    // Editor tabs: each opens its centre with a click and closes with its button.
    struct Case {
        QString key;
        std::function<void(PaneState&)> open;
        CenterPane center;
        std::function<bool()> closed;
    };
    // The open steps set only the tab's flag and, for two of them, a name. They leave the centre
    // alone, so the tab starts in the background and the click has to bring it forward.
    const QList<Case> cases {
        {QStringLiteral("orgChart"), [](PaneState& p) { p.orgChartTabOpen = true; }, CenterPane::OrgChart,
         [this] { return !m_state->panes().orgChartTabOpen(); }},
        {QStringLiteral("agentEditor"),
         [](PaneState& p) {
             p.agentEditorTabOpen = true;
             p.agentEditorTabName = QStringLiteral("reviewer");
         },
         CenterPane::AgentEditor, [this] { return !m_state->panes().agentEditorTabOpen(); }},
        {QStringLiteral("skillEditor"),
         [](PaneState& p) {
             p.skillEditorTabOpen = true;
             p.skillEditorTabName = QStringLiteral("tidy");
         },
         CenterPane::SkillEditor, [this] { return !m_state->panes().skillEditorTabOpen(); }},
        {QStringLiteral("settings"), [](PaneState& p) { p.settingsTabOpen = true; }, CenterPane::Settings,
         [this] { return !m_state->panes().settingsTabOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        updatePane(*m_state, PaneID::Primary, c.open);
        StripTab* editor = editorTab(primary, c.key);
        ASSERT_NE(editor, nullptr);
        click(editor);
        EXPECT_EQ(m_state->panes().centerPane(), c.center);
        // Looked up again, because the click changed the pane's centre. The lookup skips hidden
        // tabs, so this also needs the tab to be showing still.
        clickClose(editorTab(primary, c.key));
        EXPECT_TRUE(c.closed());
        // Back at the terminal, which is also where the next case starts from.
        EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
    }

    // The schedule editor's tab and a skill file's tab show only while in front.
    updatePane(*m_state, PaneID::Primary, [](PaneState& p) {
        p.scheduleEditorTabOpen = true;
        p.scheduleEditorTabName = QStringLiteral("nightly");
        // The centre is set here by hand, unlike in the cases above: without it the tab would not
        // show and the lookup would give null.
        p.centerPane = CenterPane::ScheduleEditor;
    });
    // `clickClose` uses the tab without checking it, so a missing one must stop the test here.
    ASSERT_NE(editorTab(primary, QStringLiteral("scheduleEditor")), nullptr);
    clickClose(editorTab(primary, QStringLiteral("scheduleEditor")));
    EXPECT_FALSE(m_state->panes().scheduleEditorTabOpen());

    updatePane(*m_state, PaneID::Primary, [](PaneState& p) {
        p.skillEditorTabOpen = true;
        p.skillEditorTabName = QStringLiteral("tidy");
        p.centerPane = CenterPane::SkillEditor;
        // With a file being viewed, the skill editor's centre shows a tab under the key
        // "skillFile", which is the one looked up next.
        p.viewingBundledFileURL = QUrl::fromLocalFile(QStringLiteral("/skills/tidy/notes.md"));
    });
    ASSERT_NE(editorTab(primary, QStringLiteral("skillFile")), nullptr);
    clickClose(editorTab(primary, QStringLiteral("skillFile")));
    EXPECT_FALSE(m_state->panes().viewingBundledFileURL().has_value());
    // Closing the file's tab clears only the viewed file; the skill editor it was opened from
    // stays open.
    EXPECT_TRUE(m_state->panes().skillEditorTabOpen());
}
