/*
 * Starts creation sessions through the launcher and follows them to their end. A start works out
 * the target folder from variant, scope and project, records the creation, and opens a tab and a
 * terminal under the same id. The store tracks one creation at a time. It can end when the new
 * agent or skill is found, when the tool exits, or through endCreationSession(), and the tests
 * check what becomes of tab, process, sidebar and selection in these cases.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "CreationPrompt.h"
#include "FileWatcherService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// AI-assisted creations started through the store, with the stand-in tools and terminals that run nothing.
class AppStateCreationTest : public AppStateFixture {
protected:
    static constexpr CreationVariant kClaudeAgent {CreationType::Agent, CLIProviderType::Claude};
    static constexpr CreationVariant kCodexAgent {CreationType::Agent, CLIProviderType::Codex};
    static constexpr CreationVariant kClaudeSkill {CreationType::Skill, CLIProviderType::Claude};
    static constexpr CreationVariant kCodexSkill {CreationType::Skill, CLIProviderType::Codex};

    // The environment entry that carries the creation's system prompt to the tool.
    static bool launchCarriesPrompt(const FakeSessionTerminal& terminal, const QString& prompt)
    {
        for (const PtyProcess::Launch& launch : terminal.child()->launches) {
            for (const QString& entry : launch.environment) {
                // Compares the part after "=", so the name of the variable is not pinned down
                // here: NAME=prompt matches for whatever NAME is used. A prompt that itself
                // contains "=" matches too, as the comparison runs from the end.
                if (entry.endsWith(QLatin1Char('=') + prompt))
                    return true;
            }
        }
        return false;
    }
};

TEST_F(AppStateCreationTest, EachVariantStartsClaudeInItsFolderWithItsPromptAndTab)
{
    // The Codex agent row is the one whose folder is not watched, so `watched` checks the absence
    // of a watch as well as its presence.
    const struct {
        CreationVariant variant;
        const char* subpath;
        const char* tabName;
        bool watched;
    } cases[] = {
        {kClaudeAgent, "/.claude/agents", "Creating with AI...", true},
        {kCodexAgent, "/.codex/agents", "Creating Codex agent...", false},
        {kClaudeSkill, "/.claude/skills", "Creating skill...", true},
        {kCodexSkill, "/.codex/skills", "Creating Codex skill...", true},
    };
    for (const auto& entry : cases) {
        // The store is started anew for each row, so the single tab expected below is that row's
        // own.
        AppState& state = startStore();
        // Set to something other than Sessions, so that the switch made by a successful start can
        // be seen.
        state.window().setSidebarTab(SidebarTab::Agents);
        state.launcher().startCreationSession(entry.variant, AgentScope::User, std::nullopt);

        const QString target = home() + QString::fromLatin1(entry.subpath);
        ASSERT_TRUE(state.sessionTabs().creationSession().has_value()) << entry.tabName;
        const CreationSession& creation = *state.sessionTabs().creationSession();
        EXPECT_EQ(creation.targetDirectory, target);
        EXPECT_EQ(creation.creationType, entry.variant.type);
        EXPECT_EQ(creation.targetScope, AgentScope::User);
        // The test did not make this folder itself; it has to be there once the start has
        // returned.
        EXPECT_TRUE(QFileInfo(target).isDir());
        EXPECT_EQ(state.services().fileWatcher().watchedPaths().contains(target), entry.watched) << entry.tabName;

        ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
        const AgentSession& tab = state.sessionTabs().activeSessions().first();
        // One id ties the parts together: the creation, its tab, the pane's selection and the
        // terminal are all found by it.
        EXPECT_EQ(tab.id, creation.id);
        EXPECT_EQ(tab.agentName, QString::fromLatin1(entry.tabName));
        EXPECT_TRUE(tab.isCreationSession);
        // The variant's provider shows in the folder, the tab name and the prompt, but the session
        // runs under the same provider in all four rows.
        EXPECT_EQ(tab.cliProviderType, CLIProviderType::Claude);
        EXPECT_EQ(state.panes().selectedSessionId(), creation.id);
        EXPECT_EQ(state.window().sidebarTab(), SidebarTab::Sessions);
        EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);

        FakeSessionTerminal* terminal = terminalOf(creation.id);
        ASSERT_NE(terminal, nullptr);
        EXPECT_TRUE(launchCarriesPrompt(*terminal, CreationPrompt::text(entry.variant, target))) << entry.tabName;
        // Checks that a model option is passed, not which model it names.
        EXPECT_TRUE(terminal->child()->launches.front().arguments.join(QLatin1Char(' ')).contains(QStringLiteral("--model")));
    }
}

TEST_F(AppStateCreationTest, AProjectCreationUsesTheGivenFolderElseTheScopedProject)
{
    const Project shop = registerProject(QStringLiteral("shop"));
    const QString other = makeHomeFolder(QStringLiteral("other"));
    AppState& state = startStore();
    // The scope names shop while the first start passes another folder, so that start shows which
    // of the two wins. The second start passes no folder and falls back to shop. It also takes the
    // place of the first as the tracked creation.
    state.scope().setProjectSelection(ProjectSelection::forProject(shop));

    state.launcher().startCreationSession(kClaudeSkill, AgentScope::Project, other);
    EXPECT_EQ(state.sessionTabs().creationSession()->targetDirectory, other + QStringLiteral("/.claude/skills"));
    state.launcher().startCreationSession(kCodexAgent, AgentScope::Project, std::nullopt);
    EXPECT_EQ(state.sessionTabs().creationSession()->targetDirectory, shop.folderPath() + QStringLiteral("/.codex/agents"));
    EXPECT_EQ(state.sessionTabs().creationSession()->targetScope, AgentScope::Project);
}

TEST_F(AppStateCreationTest, AStartThatCannotHappenOnlyTellsWhy)
{
    const QString gone = home() + QStringLiteral("/removed-project");
    // The cloud row expects no message at all: nothing starts and nothing is said. The row without
    // the tool has to stay last, because the search path and the setting it changes are not put
    // back inside the loop.
    const struct {
        const char* name;
        AgentScope scope;
        std::optional<QString> folder;
        bool toolMissing;
        std::optional<QString> error;
    } cases[] = {
        {"a project without a folder", AgentScope::Project, std::nullopt, false,
         QStringLiteral("No project directory specified.")},
        {"the cloud", AgentScope::Cloud, std::nullopt, false, std::nullopt},
        {"a project folder that is gone", AgentScope::Project, gone, false,
         QStringLiteral("The project folder %1 no longer exists. Choose another project folder.").arg(gone)},
        {"no claude", AgentScope::User, std::nullopt, true,
         QStringLiteral("Could not find the 'claude' CLI binary. Please install Claude Code or set the path in "
                        "Settings.")},
    };
    for (const auto& entry : cases) {
        if (entry.toolMissing) {
            setEnvironment("PATH", "/usr/bin:/bin");
            // Both ways to the tool have to fail: the search path is cut down above, and the
            // configured path names a file that was not made. This comes before the store is
            // started.
            Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, home() + QStringLiteral("/no-claude"));
        }
        AppState& state = startStore();
        state.window().setSidebarTab(SidebarTab::Agents);
        state.launcher().startCreationSession(kClaudeAgent, entry.scope, entry.folder);
        // Compares optionals, so a row without an expected error also fails when some message does
        // appear.
        EXPECT_EQ(state.window().errorMessage(), entry.error) << entry.name;
        EXPECT_FALSE(state.sessionTabs().creationSession().has_value()) << entry.name;
        EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty()) << entry.name;
        // The sidebar was put on Agents before the attempt. A failed start must leave it there,
        // since moving to Sessions belongs to a successful one.
        EXPECT_EQ(state.window().sidebarTab(), SidebarTab::Agents) << entry.name;
    }
    EXPECT_FALSE(QFileInfo::exists(gone)) << "a removed project folder is not made again";
}

TEST_F(AppStateCreationTest, ANewAgentFileInTheWatchedFolderEndsTheCreationWithAToast)
{
    AppState& state = startStore();
    state.launcher().startCreationSession(kClaudeAgent, AgentScope::User, std::nullopt);
    const QUuid creationId = state.sessionTabs().creationSession()->id;

    writeHomeFile(QStringLiteral(".claude/agents/planner.md"),
                  "---\nname: planner\ndescription: Plans\nmemory: false\n---\nPlan.\n");
    // The change is noticed some time after the file is written, so the test waits for the toast.
    // The wait is asserted because the checks below describe the state after the creation has
    // ended.
    ASSERT_TRUE(advanceUntil([&state] { return state.window().toastMessage().has_value(); }));
    EXPECT_EQ(state.window().toastMessage(), QStringLiteral("Agent \"planner\" created"));
    EXPECT_FALSE(state.sessionTabs().creationSession().has_value());
    EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    // Finding the new agent takes away the tab and the process together. When the tool exits by
    // itself, as in the last test, the tab stays.
    EXPECT_EQ(state.services().processManager().process(creationId), nullptr);
    EXPECT_EQ(state.window().sidebarTab(), SidebarTab::Agents);
}

TEST_F(AppStateCreationTest, ASkillCreationPollsUntilItsSkillAppearsAndThenStops)
{
    AppState& state = startStore();
    state.launcher().startCreationSession(kClaudeSkill, AgentScope::User, std::nullopt);
    // Straight into the folder, no watcher event needed: the poll finds it.
    state.services().fileWatcher().stopAll();
    writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"), "---\nname: pdf\ndescription: Reads PDFs\n---\nRead.\n");
    // The clock is driven by the test, so one interval is enough to make the first poll due
    // without real waiting.
    m_clock.advance(SessionLauncher::kSkillCreationPollInterval);
    EXPECT_EQ(state.window().toastMessage(), QStringLiteral("Skill \"pdf\" created"));
    EXPECT_FALSE(state.sessionTabs().creationSession().has_value());

    writeHomeFile(QStringLiteral(".claude/skills/csv/SKILL.md"), "---\nname: csv\ndescription: Reads CSV\n---\nRead.\n");
    // Three intervals would leave room for further polls. With the watcher stopped too, nothing
    // picks up csv, and the list still holds pdf alone.
    m_clock.advance(SessionLauncher::kSkillCreationPollInterval * 3);
    EXPECT_EQ(state.catalogues().skills().size(), 1) << "no poll runs once the creation has ended";
}

TEST_F(AppStateCreationTest, EndingACreationSelectsTheLastTabOfItsOwnPane)
{
    AppState& state = startStore();
    AgentSession primaryTab;
    primaryTab.agentName = QStringLiteral("first");
    primaryTab.paneId = PaneID::Primary;
    // The copy would share the first tab's id, so it gets one of its own along with the other
    // pane.
    AgentSession secondaryTab = primaryTab;
    secondaryTab.id = QUuid::createUuid();
    secondaryTab.paneId = PaneID::Secondary;
    state.sessionTabs().setActiveSessions({primaryTab, secondaryTab});

    state.launcher().startCreationSession(kClaudeAgent, AgentScope::User, std::nullopt);
    ASSERT_EQ(state.sessionTabs().activeSessions().last().paneId, PaneID::Primary);
    state.launcher().endCreationSession();
    // The last tab in the whole list is now the secondary pane's. The primary pane has to pass it
    // over and go back to primaryTab, the last one of its own.
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, primaryTab.id);
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 2);
    state.launcher().endCreationSession();  // none left: nothing happens
    EXPECT_EQ(state.sessionTabs().activeSessions().size(), 2);
}

TEST_F(AppStateCreationTest, ASecondStartReplacesTheTrackedCreationAndLeavesTheFirstTabOpen)
{
    AppState& state = startStore();
    state.launcher().startCreationSession(kClaudeSkill, AgentScope::User, std::nullopt);
    const QUuid first = state.sessionTabs().creationSession()->id;
    state.launcher().startCreationSession(kClaudeAgent, AgentScope::User, std::nullopt);
    const QUuid second = state.sessionTabs().creationSession()->id;
    ASSERT_NE(first, second);

    // Ends the second creation, the one being tracked. The first tab stays open with its process
    // running and has become an ordinary session.
    state.launcher().endCreationSession();
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(state.sessionTabs().activeSessions().first().id, first);
    EXPECT_FALSE(state.sessionTabs().activeSessions().first().isCreationSession) << "no longer a creation nothing can cancel";
    EXPECT_TRUE(state.services().processManager().isRunning(first));
}

TEST_F(AppStateCreationTest, TheToolsOwnExitEndsTheCreationAndLeavesItsOutputReadable)
{
    AppState& state = startStore();
    // Both variants run in the same store, so the first round has to end with no tabs left before
    // the second begins.
    for (const CreationVariant& variant : {kClaudeAgent, kClaudeSkill}) {
        state.launcher().startCreationSession(variant, AgentScope::User, std::nullopt);
        const QUuid creation = state.sessionTabs().creationSession()->id;
        FakeSessionTerminal* terminal = terminalOf(creation);
        ASSERT_TRUE(terminal);
        terminal->text = QStringLiteral("Nothing was created.");
        ASSERT_TRUE(terminal->onProcessTerminated);
        // The test calls the handler itself, as the terminal would at exit, with exit code 0. The
        // result is checked after the posted calls have run, not straight after the handler
        // returns.
        terminal->onProcessTerminated(0);
        runPostedCalls();

        EXPECT_FALSE(state.sessionTabs().creationSession().has_value());
        // Taken as a copy, so it does not depend on the list that closeTab() changes further down.
        const AgentSession tab = state.sessionTabs().activeSessions().last();
        EXPECT_EQ(tab.id, creation);
        EXPECT_FALSE(tab.isCreationSession) << "no \"Creating\u2026\" row and no banner are left";
        EXPECT_EQ(state.services().processManager().getTerminalText(creation), QStringLiteral("Nothing was created."));
        state.sessionActions().closeTab(creation);
        EXPECT_TRUE(state.sessionTabs().activeSessions().isEmpty());
    }
}
