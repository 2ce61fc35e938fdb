/*
 * Drives PanesState through its setters and checks the three places where a change shows: the
 * hooks given at construction, the Qt signals, and the getters. HeardHooks records hook calls, and
 * runPostedCalls turns the event loop so that the deferred report of visible sessions can arrive.
 * Setters that name no pane act on the active one, so a test that needs both panes installs a
 * secondary pane before it switches the active id.
 */
#include "PanesState.h"
#include "PaneUpdates.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The lambdas made by hooks() capture this, so a recorder must stay at its address and outlive the
// PanesState using it. The tests declare it first, which means it is destroyed last.
struct HeardHooks {
    QList<std::optional<QUuid>> agents;
    // First the full set of sessions on screen, then those that have just come on screen.
    QList<QPair<QSet<QUuid>, QSet<QUuid>>> visible;

    PanesState::Hooks hooks()
    {
        PanesState::Hooks result;
        result.activeAgentMoved = [this](const std::optional<QUuid>& agentId) { agents.append(agentId); };
        result.visibleSessionsMoved = [this](const QSet<QUuid>& now, const QSet<QUuid>& newly) {
            visible.append({now, newly});
        };
        return result;
    }
};

// Delivers what is already queued, then handles whatever is still pending. Without it a deferred
// hook call would still be waiting when a test looks at the recorder.
void runPostedCalls()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST(PanesStateTest, OnlyAMovedAgentOfTheActivePaneIsHeard)
{
    HeardHooks heard;
    PanesState panes(heard.hooks());
    panes.setSecondaryPane(PaneState(PaneID::Secondary));
    const QUuid writer = QUuid::createUuid();

    panes.setSelectedAgentId(writer);
    panes.setSelectedAgentId(writer);
    panes.setCenterPane(CenterPane::OrgChart);
    ASSERT_EQ(heard.agents.size(), 1) << "the same agent again, or another field, moves nothing";
    EXPECT_EQ(heard.agents.first(), writer);

    // The switch takes the active pane's agent from writer to none, yet the count stays at 1: this
    // hook follows a change within the active pane, not a move between panes.
    panes.setActivePaneId(PaneID::Secondary);
    panes.setSelectedAgentId(std::nullopt);
    EXPECT_EQ(heard.agents.size(), 1) << "the secondary pane had no agent to lose";
    panes.setSelectedAgentId(QUuid::createUuid());
    EXPECT_EQ(heard.agents.size(), 2);
    EXPECT_EQ(panes.primaryPane().selectedAgentId, writer) << "the primary pane keeps its own selection";
}

TEST(PanesStateTest, SessionsComingOnScreenAreToldLaterOnceEach)
{
    HeardHooks heard;
    PanesState panes(heard.hooks());
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();

    panes.setSelectedSessionId(a);
    EXPECT_TRUE(heard.visible.isEmpty()) << "told on the event loop, not during the change";
    runPostedCalls();
    ASSERT_EQ(heard.visible.size(), 1);
    EXPECT_EQ(heard.visible.at(0).first, QSet<QUuid>({a}));
    EXPECT_EQ(heard.visible.at(0).second, QSet<QUuid>({a}));

    panes.setSelectedAgentId(QUuid::createUuid());
    runPostedCalls();
    EXPECT_EQ(heard.visible.size(), 1) << "the same session on screen is not told again";

    // Three changes run before the event loop does. The editor empties the visible set, selecting
    // b while hidden reports nothing, and the terminal brings b on screen. That adds two calls to
    // the one already heard, so queued reports are not merged into the last state.
    panes.setCenterPane(CenterPane::FileEditor);
    panes.setSelectedSessionId(b);
    panes.setCenterPane(CenterPane::Terminal);
    runPostedCalls();
    ASSERT_EQ(heard.visible.size(), 3);
    EXPECT_TRUE(heard.visible.at(1).first.isEmpty()) << "the file editor hides the terminal";
    EXPECT_EQ(heard.visible.at(2).first, QSet<QUuid>({b}));
    EXPECT_EQ(heard.visible.at(2).second, QSet<QUuid>({b}));
}

TEST(PanesStateTest, TheSecondaryPaneWithoutASplitReadsThePrimaryAndTakesNothing)
{
    HeardHooks heard;
    PanesState panes(heard.hooks());
    panes.setSelectedSessionId(QUuid::createUuid());
    runPostedCalls();
    // No secondary pane was set, so the active id names a pane that is absent. Reads then fall
    // back to the primary, while the setters below drop their value instead of changing the
    // primary.
    panes.setActivePaneId(PaneID::Secondary);
    QSignalSpy primary(&panes, &PanesState::primaryPaneChanged);
    QSignalSpy secondary(&panes, &PanesState::secondaryPaneChanged);

    panes.setSelectedSessionId(QUuid::createUuid());
    panes.setSettingsTabOpen(true);

    EXPECT_EQ(primary.count() + secondary.count(), 0);
    EXPECT_FALSE(panes.settingsTabOpen());
    EXPECT_EQ(panes.pane(PaneID::Secondary).id, PaneID::Primary);
    EXPECT_EQ(panes.selectedSessionId(), panes.primaryPane().selectedSessionId);
}

TEST(PanesStateTest, WhatTheActivePaneHoldsIsAnnouncedForEitherPaneAndTheSwitch)
{
    PanesState panes(PanesState::Hooks {});
    QSignalSpy active(&panes, &PanesState::activePaneChanged);

    // The four calls announce 1 + 1 + 0 + 1 = 3 times. Setting a pane counts even when the other
    // one is active, as the first and the last call show.
    panes.setSecondaryPane(PaneState(PaneID::Secondary));
    panes.setActivePaneId(PaneID::Secondary);
    panes.setActivePaneId(PaneID::Secondary);
    panes.setPrimaryPane(PaneState(PaneID::Primary));

    EXPECT_EQ(active.count(), 3) << "the same active pane again is no change";
    EXPECT_EQ(panes.inspectorTarget(), SidePanelTarget::None);
    panes.setSelectedAgentId(QUuid::createUuid());
    EXPECT_EQ(panes.inspectorTarget(), SidePanelTarget::Agent);
    // The test does not clear the agent chosen just before, and the target still moves on to the
    // skill.
    panes.setSelectedSkillId(QUuid::createUuid());
    EXPECT_EQ(panes.inspectorTarget(), SidePanelTarget::Skill);
}

TEST(PanesStateTest, AViewHearsOnlyThePartOfTheActivePaneThatMoved)
{
    PanesState panes(PanesState::Hooks {});
    panes.setSecondaryPane(PaneState(PaneID::Secondary));
    QSignalSpy selection(&panes, &PanesState::activeSelectionChanged);
    QSignalSpy tabs(&panes, &PanesState::activeTabsChanged);
    const QUuid agent = QUuid::createUuid();
    struct Step {
        const char* what;
        std::function<void()> act;
        int selections;
        int tabChanges;
    };
    // The steps share one PanesState and depend on their order: the second changes nothing because
    // the first already selected that agent, and the primary pane is inactive only after the
    // switch.
    const std::vector<Step> steps {
        {"an agent selected", [&] { panes.setSelectedAgentId(agent); }, 1, 0},
        {"the same agent again", [&] { panes.setSelectedAgentId(agent); }, 0, 0},
        {"the settings tab opened", [&] { panes.setSettingsTabOpen(true); }, 0, 1},
        {"the centre moved", [&] { panes.setCenterPane(CenterPane::OrgChart); }, 0, 1},
        {"the other pane active", [&] { panes.setActivePaneId(PaneID::Secondary); }, 1, 1},
        {"the inactive pane's selection",
         [&] {
             PaneUpdates::apply(panes, PaneID::Primary,
                                [](PaneState& pane) { pane.selectedSessionId = QUuid::createUuid(); });
         },
         0, 0},
        {"a pane assigned whole", [&] { panes.setPrimaryPane(panes.primaryPane()); }, 1, 1},
    };
    // Clearing both spies limits the counts to a single step. The last step gives the inactive
    // primary pane its own value back and still expects both signals, whereas the apply step
    // before it edits one field of that pane and expects none.
    for (const Step& step : steps) {
        selection.clear();
        tabs.clear();
        step.act();
        EXPECT_EQ(selection.count(), step.selections) << step.what;
        EXPECT_EQ(tabs.count(), step.tabChanges) << step.what;
    }
}
