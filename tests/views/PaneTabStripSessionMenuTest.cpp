/*
 * Checks which entries a tab's context menu offers for different kinds of session and what two of
 * them do. Sessions go into the store and their processes into the process manager, and the strip
 * builds a menu from both on request. Resume is followed through the strip's signal, and Share
 * Context through the store's error message.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "panes/PaneTabStrip.h"
#include "StoreServices.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QMenu>
#include <QSignalSpy>

#include <memory>

namespace {

// Gives null for a missing entry, which the tests use both to require an entry and to rule one
// out. Texts must match in full.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The store's objects a pane's strip shows and calls.
PaneTabStrip::Store stripStore(AppState& state)
{
    return {state.sessionTabs(), state.sessionProcesses(), state.fileTabs(), state.panes(), state.navigation(),
            state.sessionActions(), state.launcher(), state.files()};
}

}  // namespace

class PaneTabStripSessionMenuTest : public AppStateFixture {};

TEST_F(PaneTabStripSessionMenuTest, ResumeNeedsAStoppedResumableSessionAndShareContextListsTheOtherTabsByAgentName)
{
    AppState state(m_clock);
    // Five tabs of one pane: the source of the menu, three that may receive its context, and a
    // creation tab that may not.
    AgentSession stopped = makeSessionTab(PaneID::Primary, QStringLiteral("writer"));
    stopped.customName = QStringLiteral("Draft");
    const AgentSession running = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer"));
    const AgentSession unresumable = makeSessionTab(PaneID::Primary, QStringLiteral("tester"));
    AgentSession creation = makeSessionTab(PaneID::Primary, QStringLiteral("new agent"));
    creation.isCreationSession = true;
    AgentSession shell = makeSessionTab(PaneID::Primary, QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    state.sessionTabs().setActiveSessions({stopped, running, unresumable, creation, shell});
    // Registers a process that has a resume id, so only its status decides whether the session can
    // be resumed.
    const auto record = [&state](const AgentSession& session, bool isRunning) {
        auto* process = new AgentProcess(session.agentId);
        process->setClaudeResumeId(QStringLiteral("resume-1"));
        if (!isRunning)
            process->setStatus(AgentProcessStatus::stopped());
        state.services().processManager().registerProcess(session.id, process);
    };
    record(stopped, false);
    record(running, true);
    // Stopped like the first session but without a resume id, which alone must be enough to
    // withhold Resume.
    state.services().processManager().registerProcess(unresumable.id, new AgentProcess(unresumable.agentId));
    state.services().processManager().process(unresumable.id)->setStatus(AgentProcessStatus::stopped());
    state.navigation().openSecondaryPane();
    PaneTabStrip strip(stripStore(state), PaneID::Primary);

    // Built without a parent, so the test owns the menu.
    std::unique_ptr<QMenu> menu(strip.sessionMenu(stopped, nullptr));
    QSignalSpy resumed(&strip, &PaneTabStrip::resumeSessionRequested);
    ASSERT_TRUE(actionNamed(menu.get(), QStringLiteral("Resume")));
    actionNamed(menu.get(), QStringLiteral("Resume"))->trigger();
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary) << "the strip's pane is made active first";
    ASSERT_EQ(resumed.count(), 1);
    EXPECT_EQ(resumed.first().first().toUuid(), stopped.id);

    QAction* share = actionNamed(menu.get(), QStringLiteral("Share Context"));
    ASSERT_TRUE(share && share->menu());
    QStringList targets;
    for (QAction* target : share->menu()->actions())
        targets << target->text();
    // The source itself and the creation tab are left out, and the rest keep the store's order.
    EXPECT_EQ(targets, (QStringList {QStringLiteral("reviewer"), QStringLiteral("tester"), QStringLiteral("bash")}));
    // The source has no terminal text: the store's own failure shows that the share reached it.
    share->menu()->actions().first()->trigger();
    EXPECT_EQ(state.window().errorMessage(), QStringLiteral("Could not retrieve text from the source session."));

    // Each lacks something different: the first is still running, the second has no resume id, and
    // the shell has no registered process at all.
    for (const AgentSession& noResume : {running, unresumable, shell}) {
        std::unique_ptr<QMenu> other(strip.sessionMenu(noResume, nullptr));
        EXPECT_FALSE(actionNamed(other.get(), QStringLiteral("Resume"))) << noResume.agentName.toStdString();
    }
    std::unique_ptr<QMenu> shellMenu(strip.sessionMenu(shell, nullptr));
    EXPECT_FALSE(actionNamed(shellMenu.get(), QStringLiteral("Share Context")));
    // With only a creation tab beside it the source has no target left, and the entry goes away
    // instead of opening an empty submenu.
    state.sessionTabs().setActiveSessions({stopped, creation});
    std::unique_ptr<QMenu> alone(strip.sessionMenu(stopped, nullptr));
    EXPECT_FALSE(actionNamed(alone.get(), QStringLiteral("Share Context"))) << "a creation tab is no target";
}
