/*
 * Drives the tab strip's operations on a split editor and checks the state of both panes after
 * each. An operation names its pane or finds it through the tab's id, so the tests often keep the
 * other pane active to see whether the right one changes. Coming to the front, being open and
 * being selected are separate pieces of pane state, and closing or clicking a tab has to keep them
 * in step. Some effects arrive as posted calls, which the tests run before checking them. Unknown
 * ids and a missing secondary pane must change nothing.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "QtPrinters.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "Navigation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// What a pane's tab strip does to its pane, as store operations. Two user agents, "reviewer" and
// "writer", and one user skill "pdf"; the editor is split with the secondary pane active.
class AppStatePaneTabsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                   "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
        writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                      "---\nname: reviewer\ndescription: Reviews\n---\nReview.\n");
        writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"),
                      "---\nname: pdf\ndescription: Reads PDFs\n---\nUse it.\n");
        // The store starts after the files are written, so that it lists them. Opening the
        // secondary pane also makes it the active one, which the tests rely on.
        startStore().navigation().openSecondaryPane();
    }

    // The tab carries both the agent's id and its file path. The path is what still finds the
    // agent once a reload has changed the id.
    static AgentSession tabOf(const Agent& agent, PaneID pane)
    {
        AgentSession session = makeSessionTab(pane, agent.name);
        session.agentId = agent.id;
        session.agentFilePath = agent.filePath;
        return session;
    }

    QString writerFile;
};

TEST_F(AppStatePaneTabsTest, AnEditorTabComesToTheFrontOfItsOwnPaneOnly)
{
    AppState& state = *m_state;
    // Five operations share one signature, so pointers to them are run through the same checks.
    const std::pair<void (Navigation::*)(PaneID), CenterPane> cases[] = {
        {&Navigation::showOrgChartTab, CenterPane::OrgChart},
        {&Navigation::showAgentEditorTab, CenterPane::AgentEditor},
        {&Navigation::showSkillEditorTab, CenterPane::SkillEditor},
        {&Navigation::showScheduleEditorTab, CenterPane::ScheduleEditor},
        {&Navigation::showSettingsTab, CenterPane::Settings},
    };
    for (const auto& [show, centre] : cases) {
        SCOPED_TRACE(int(centre));
        // Set back to the terminal in each round, so that a change to the wrong pane would show.
        updatePane(state, PaneID::Secondary, [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
        (state.navigation().*show)(PaneID::Primary);
        EXPECT_EQ(state.panes().primaryPane().centerPane, centre);
        EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Terminal);
        EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary) << "the strip activates its pane itself";
    }
    // Settings was the last case, so it is still in front of the primary pane here and in the
    // checks below.
    EXPECT_TRUE(state.panes().primaryPane().settingsTabOpen) << "the settings tab opens as it comes to the front";

    state.navigation().closeSecondaryPane();
    // Created after the split is closed, so changes made by the closing are not counted.
    const QSignalSpy primaryChanged(&state.panes(), &PanesState::primaryPaneChanged);
    state.navigation().showOrgChartTab(PaneID::Secondary);
    EXPECT_EQ(primaryChanged.count(), 0) << "no split: the secondary pane is not there";
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::Settings);
}

TEST_F(AppStatePaneTabsTest, ClosingTheOrgChartOrSettingsTabShowsTheTerminalOnlyWhereItWasInFront)
{
    AppState& state = *m_state;
    // Ties a close operation to the pane's flag it must clear and to the view that was in front.
    struct Case {
        void (Navigation::*close)(PaneID);
        bool PaneState::*open;
        CenterPane centre;
    };
    const Case cases[] = {
        {&Navigation::closeOrgChartTab, &PaneState::orgChartTabOpen, CenterPane::OrgChart},
        {&Navigation::closeSettingsTab, &PaneState::settingsTabOpen, CenterPane::Settings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.centre));
        // Each tab is closed once while in front and once behind the file editor. Closing a chart
        // in front gives the terminal; closing it behind the file editor leaves the file editor
        // there.
        for (const CenterPane front : {c.centre, CenterPane::FileEditor}) {
            updatePane(state, PaneID::Primary, [&](PaneState& pane) {
                // The flag is set directly, so the tab is open in both rounds without being
                // brought to the front.
                pane.*c.open = true;
                pane.centerPane = front;
            });
            (state.navigation().*c.close)(PaneID::Primary);
            EXPECT_FALSE(state.panes().primaryPane().*c.open);
            EXPECT_EQ(state.panes().primaryPane().centerPane, front == c.centre ? CenterPane::Terminal : front);
        }
    }
}

TEST_F(AppStatePaneTabsTest, TheSettingsButtonTogglesTheActivePanesSettings)
{
    AppState& state = *m_state;
    state.navigation().toggleSettings();
    EXPECT_TRUE(state.panes().secondaryPane()->settingsTabOpen);
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Settings);
    // The secondary pane is the active one, so the primary pane has to stay untouched.
    EXPECT_FALSE(state.panes().primaryPane().settingsTabOpen);

    state.navigation().toggleSettings();
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Terminal);
    EXPECT_TRUE(state.panes().secondaryPane()->settingsTabOpen) << "the tab stays open behind the terminal";
}

TEST_F(AppStatePaneTabsTest, TheAgentOrSkillEditorTabSelectsWhatItsCopyHoldsWhenThePaneHasNothingSelected)
{
    AppState& state = *m_state;
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    const Agent reviewer = listedAgent(state, QStringLiteral("reviewer"));
    const Skill pdf = state.catalogues().skills().first();

    // The working copy holds the writer while the pane has a skill selected and no agent. Showing
    // the agent editor then takes the agent from the copy and drops the skill.
    state.copies().setEditingAgent(writer);
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedSkillId = pdf.id; });
    state.navigation().showAgentEditorTab(PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedAgentId, writer.id);
    EXPECT_FALSE(state.panes().secondaryPane()->selectedSkillId.has_value());
    // Now the pane has an agent that differs from the one in the copy, and the pane's own choice
    // wins.
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedAgentId = reviewer.id; });
    state.navigation().showAgentEditorTab(PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedAgentId, reviewer.id) << "a selected agent stays";
    // Lets posted calls finish here, so that they cannot disturb the skill half below.
    runPostedCalls();

    state.copies().setEditingSkill(pdf);
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) {
        // With the agent cleared, the pane has nothing selected, since the first step already
        // dropped the skill. That makes the skill editor fall back on its working copy.
        pane.selectedAgentId.reset();
        pane.viewingBundledFileURL = QUrl::fromLocalFile(home() + QStringLiteral("/.claude/skills/pdf/notes.md"));
    });
    state.navigation().showSkillEditorTab(PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSkillId, pdf.id);
    EXPECT_FALSE(state.panes().secondaryPane()->viewingBundledFileURL.has_value()) << "the skill's own file again";
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::SkillEditor);
    runPostedCalls();
}

TEST_F(AppStatePaneTabsTest, AClickOnASessionTabSelectsItsAgentLikeTheAgentList)
{
    AppState& state = *m_state;
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    const Skill pdf = state.catalogues().skills().first();
    const AgentSession writerTab = tabOf(writer, PaneID::Primary);
    AgentSession creationTab = tabOf(writer, PaneID::Primary);
    creationTab.isCreationSession = true;
    // Made without tabOf(), so it has neither an agent's id nor an agent's file.
    const AgentSession shellTab = makeSessionTab(PaneID::Primary, QStringLiteral("zsh"));
    state.sessionTabs().setActiveSessions({writerTab, creationTab, shellTab});
    // Selecting a skill works on the active pane, so the primary pane is active for that and the
    // secondary one again afterwards. The click then has to change both the active pane and the
    // selection.
    state.panes().setActivePaneId(PaneID::Primary);
    state.navigation().selectSkill(pdf);
    state.panes().setActivePaneId(PaneID::Secondary);

    state.navigation().selectSessionTab(writerTab.id);
    runPostedCalls();
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, writerTab.id);
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::Terminal);
    EXPECT_EQ(state.panes().primaryPane().selectedAgentId, writer.id);
    EXPECT_FALSE(state.panes().primaryPane().selectedSkillId.has_value()) << "selected as the agent list selects it";
    // The working copy follows the selection too, once the posted calls have run.
    EXPECT_EQ(state.copies().editingAgent()->id, writer.id);

    state.navigation().selectSessionTab(creationTab.id);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, creationTab.id);
    EXPECT_EQ(state.panes().primaryPane().selectedAgentId, writer.id) << "the creation tab leaves the agent alone";

    state.navigation().selectSessionTab(shellTab.id);
    EXPECT_FALSE(state.panes().primaryPane().selectedAgentId.has_value()) << "a shell has no agent";

    // After a reload the ids are new: a tab that still carries the old one finds its agent by its file.
    state.catalogues().reloadAgents();
    // Built from the agent as it was before the reload, so its id is out of date while its path
    // still holds.
    const AgentSession staleTab = tabOf(writer, PaneID::Primary);
    state.sessionTabs().setActiveSessions(QList<AgentSession>(state.sessionTabs().activeSessions()) << staleTab);
    state.navigation().selectSessionTab(staleTab.id);
    runPostedCalls();
    // Compared by file, because the listed agent no longer has the id that the tab carries.
    EXPECT_EQ(state.catalogues().selectedAgent()->filePath, writerFile);

    const QSignalSpy primaryChanged(&state.panes(), &PanesState::primaryPaneChanged);
    state.navigation().selectSessionTab(QUuid::createUuid());
    EXPECT_EQ(primaryChanged.count(), 0) << "an unknown id changes nothing";
}

TEST_F(AppStatePaneTabsTest, AClickOnAFileTabShowsItInItsPaneWhichBecomesActive)
{
    AppState& state = *m_state;
    // No such file is written; the tab's content comes from this object.
    const OpenFile left = makeOpenFile(home() + QStringLiteral("/a.txt"), QStringLiteral("a"), false, PaneID::Primary);
    state.fileTabs().setOpenFiles({left});

    state.navigation().selectFileTab(left.id);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(state.panes().primaryPane().selectedFileId, left.id);
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::FileEditor);

    // Made active first, so that a wrong switch back to the primary pane would be noticed.
    state.panes().setActivePaneId(PaneID::Secondary);
    state.navigation().selectFileTab(QUuid::createUuid());
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary) << "an unknown id changes nothing";
}

TEST_F(AppStatePaneTabsTest, ADragReordersTheStoresTabListsAndUnknownIdsChangeNothing)
{
    AppState& state = *m_state;
    const AgentSession a = makeSessionTab(PaneID::Primary), b = makeSessionTab(PaneID::Primary),
                       c = makeSessionTab(PaneID::Primary);
    state.sessionTabs().setActiveSessions({a, b, c});
    const OpenFile x = makeOpenFile(QStringLiteral("/x"), QString(), false),
                   y = makeOpenFile(QStringLiteral("/y"), QString(), false);
    state.fileTabs().setOpenFiles({x, y});
    // The spies start after both lists are filled, so they count the reordering alone.
    QSignalSpy sessionsChanged(&state.sessionTabs(), &SessionTabsState::activeSessionsChanged);
    QSignalSpy filesChanged(&state.fileTabs(), &FileTabsState::openFilesChanged);

    // Moving to the right, a tab takes the target's place: a from 0 onto c at 2 gives b, c, a.
    // Moving to the left, as y onto x below, puts it before the target.
    state.sessionTabs().reorderSessionTabs(a.id, c.id);
    ASSERT_EQ(state.sessionTabs().activeSessions().size(), 3);
    EXPECT_EQ(state.sessionTabs().activeSessions().at(2).id, a.id);
    EXPECT_EQ(state.sessionTabs().activeSessions().at(0).id, b.id);
    state.fileTabs().reorderFileTabs(y.id, x.id);
    ASSERT_EQ(state.fileTabs().openFiles().size(), 2);
    EXPECT_EQ(state.fileTabs().openFiles().first().id, y.id);
    EXPECT_EQ(sessionsChanged.count(), 1);
    EXPECT_EQ(filesChanged.count(), 1);

    // The unknown id is the moved tab here and the target in the next call. Neither sends a
    // signal, so the counts stay at one.
    state.sessionTabs().reorderSessionTabs(QUuid::createUuid(), a.id);
    state.fileTabs().reorderFileTabs(x.id, QUuid::createUuid());
    EXPECT_EQ(sessionsChanged.count(), 1);
    EXPECT_EQ(filesChanged.count(), 1);
}
