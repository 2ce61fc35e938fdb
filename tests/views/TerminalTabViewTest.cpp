/*
 * Tests what a pane puts in front: an editor, a session's terminal, the panel that starts an
 * agent, or nothing. Each test changes the shared AppState and reads the answer back from the
 * TerminalTabView of the primary or secondary pane, whose terminal layer holds the session,
 * banners and agent to start as one content value. The views must follow the state by themselves,
 * as no test refreshes them. Two further tests use PaneTerminalLayer directly, for typed file
 * paths and for the layout of the creation banner.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "MemoryState.h"
#include "terminal/PaneTerminalLayer.h"
#include "terminal/PaneVisibility.h"
#include "panes/TerminalTabView.h"
#include "window/ContentView.h"
#include "StoreServices.h"
#include "Catalogues.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Without an agent id the session's own id stands in, so two such sessions belong to different
// agents. Pass an agent's id to make the session count as that agent's.
AgentSession sessionIn(PaneID pane, const QString& name, std::optional<QUuid> agentId = std::nullopt)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agentId.value_or(session.id);
    session.agentName = name;
    session.paneId = pane;
    return session;
}

}  // namespace

TEST(PaneVisibility, ShowsOneContentByPriority)
{
    struct Case {
        CenterPane centre;
        bool chat;
        bool sessions;
        bool agent;
        PaneVisibility expected;
    };
    // Exactly one flag is expected in each row. The first offers everything and the org chart
    // wins; with the terminal in the centre the chat comes next, then the sessions, then the
    // selected agent, and the last flag is left when there is nothing else. The AgentEditor row
    // shows that this centre still leaves the sessions' flag set.
    const Case cases[] = {
        {CenterPane::OrgChart, true, true, true, {true, false, false, false, false}},
        {CenterPane::Terminal, true, true, true, {false, true, false, false, false}},
        {CenterPane::Terminal, false, true, true, {false, false, true, false, false}},
        {CenterPane::AgentEditor, false, true, false, {false, false, true, false, false}},
        {CenterPane::Terminal, false, false, true, {false, false, false, true, false}},
        {CenterPane::Settings, false, false, false, {false, false, false, false, true}},
    };
    for (const Case& testCase : cases)
        EXPECT_TRUE(PaneVisibility::compute(testCase.centre, testCase.chat, testCase.sessions, testCase.agent)
                    == testCase.expected);
}

class TerminalTabViewTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The secondary pane is added before the views are built, so the second view finds its
        // pane from the start.
        startStore().panes().setSecondaryPane(PaneState(PaneID::Secondary));
        primary = std::make_unique<TerminalTabView>(ContentView::paneStore(*m_state), PaneID::Primary);
        secondary = std::make_unique<TerminalTabView>(ContentView::paneStore(*m_state), PaneID::Secondary);
    }

    void TearDown() override
    {
        // The views are built on m_state, so they go before the base class takes the fixture down.
        secondary.reset();
        primary.reset();
        AppStateFixture::TearDown();
    }

    std::unique_ptr<TerminalTabView> primary;
    std::unique_ptr<TerminalTabView> secondary;
};

TEST_F(TerminalTabViewTest, DisplaysTheSelectedSessionOfItsOwnPaneElseItsLastSession)
{
    const AgentSession a = sessionIn(PaneID::Primary, QStringLiteral("a"));
    const AgentSession b = sessionIn(PaneID::Primary, QStringLiteral("b"));
    const AgentSession c = sessionIn(PaneID::Secondary, QStringLiteral("c"));
    // The other pane's session sits between the two of this pane, so the views have to filter by
    // pane and cannot simply take neighbours in the list.
    m_state->sessionTabs().setActiveSessions({a, c, b});

    struct Case {
        std::optional<QUuid> selected;
        std::optional<QUuid> displayed;
    };
    const Case cases[] = {
        {a.id, a.id},                  // selected here
        {std::nullopt, b.id},          // nothing selected: the last session
        {c.id, b.id},                  // selected session lives in the other pane
        {QUuid::createUuid(), b.id},   // selected session was closed
    };
    for (const Case& testCase : cases) {
        // Only the selection changes between cases. With c selected, for example, the primary pane
        // finds no such session among a and b and falls back to b, the last of them.
        updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = testCase.selected; });
        EXPECT_EQ(primary->displayedSessionId(), testCase.displayed);
    }
    EXPECT_EQ(secondary->displayedSessionId(), c.id);
    EXPECT_EQ(primary->paneSessions().size(), 2);

    // With a and b gone, the primary pane must not borrow c from its neighbour: it displays
    // nothing and counts as empty.
    m_state->sessionTabs().setActiveSessions({c});
    EXPECT_EQ(primary->displayedSessionId(), std::nullopt);
    EXPECT_TRUE(primary->visibility().empty);
}

TEST_F(TerminalTabViewTest, AnAgentWithoutASessionInThePaneAsksToBeStarted)
{
    // The catalogue reads agents from files under the home folder, and reloadAgents() has finished
    // reading when it returns. The name in the file's header becomes the agent's name, which is
    // compared below.
    writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                  "---\nname: Reviewer\ndescription: Reviews code\n---\nReview.\n");
    m_state->catalogues().reloadAgents();
    ASSERT_EQ(m_state->catalogues().agents().size(), 1);
    const Agent agent = m_state->catalogues().agents().first();
    updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedAgentId = agent.id; });
    primary->show();

    // No session at all: the start placeholder.
    EXPECT_TRUE(primary->visibility().start);
    EXPECT_EQ(primary->paneSelectedAgent()->name, QStringLiteral("Reviewer"));
    EXPECT_NE(primary->frontContent(), primary->terminalLayer());

    // Another agent's session: its terminal under the start panel.
    const AgentSession other = sessionIn(PaneID::Primary, QStringLiteral("other"));
    m_state->sessionTabs().setActiveSessions({other});
    // The session in the pane carries its own id as agent id, so it does not count as the selected
    // agent's, and the agent still has to be started although a terminal is shown.
    EXPECT_TRUE(primary->selectedAgentNeedsStart());
    EXPECT_EQ(primary->frontContent(), primary->terminalLayer());
    EXPECT_EQ(primary->terminalLayer()->content().sessionId, other.id);
    ASSERT_TRUE(primary->terminalLayer()->content().agentToStart.has_value());
    EXPECT_EQ(primary->terminalLayer()->content().agentToStart->id, agent.id);

    // Once the agent has a session in the pane, or a session is selected, the normal form returns.
    m_state->sessionTabs().setActiveSessions({other, sessionIn(PaneID::Primary, QStringLiteral("Reviewer"), agent.id)});
    // The added session carries agent.id, so the selected agent now has one in this pane.
    EXPECT_FALSE(primary->terminalLayer()->content().agentToStart.has_value());
    // Taking that session away brings the start panel's condition back, so that the selection
    // alone has to clear it in the next step.
    m_state->sessionTabs().setActiveSessions({other});
    updatePane(*m_state, PaneID::Primary, [&](PaneState& pane) { pane.selectedSessionId = other.id; });
    EXPECT_FALSE(primary->terminalLayer()->content().agentToStart.has_value());
}

TEST_F(TerminalTabViewTest, TheMemoryBannerWinsOverTheResumeBannerWhichNeedsAStoppedResumableSession)
{
    const AgentSession session = sessionIn(PaneID::Primary, QStringLiteral("a"));
    m_state->sessionTabs().setActiveSessions({session});
    PaneTerminalLayer* layer = primary->terminalLayer();
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::None);

    auto* process = new AgentProcess(session.agentId);
    m_state->services().processManager().registerProcess(session.id, process);
    process->setStatus(AgentProcessStatus::stopped(0));
    // Being stopped is not enough: without a resume id there is nothing to resume, so no banner
    // appears yet.
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::None);
    process->setClaudeResumeId(QStringLiteral("resume-1"));
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::Resume);
    m_state->memory().setExtracting(session.id, true);
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::SavingMemories);
    // The process has not changed in the meantime, so the end of the extraction alone must bring
    // the resume banner back.
    m_state->memory().setExtracting(session.id, false);
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::Resume);
    // The resume id is still set, but a running process has no need of the banner.
    process->setStatus(AgentProcessStatus::running());
    EXPECT_EQ(layer->content().bottomBanner, PaneTerminalLayer::BottomBanner::None);
}

TEST_F(TerminalTabViewTest, OnlyTheTrackedCreationsTabShowsTheBannerForItsKind)
{
    AgentSession tab = sessionIn(PaneID::Primary, QStringLiteral("create"));
    tab.isCreationSession = true;
    m_state->sessionTabs().setActiveSessions({tab});
    EXPECT_FALSE(primary->terminalLayer()->content().showCreationBanner) << "no creation is tracked: nothing to cancel";
    for (const CreationType kind : {CreationType::Agent, CreationType::Skill}) {
        CreationSession creation;
        // The tracked creation and its tab are matched by id; the flag isCreationSession on the
        // tab does not bring up the banner by itself.
        creation.id = tab.id;
        creation.creationType = kind;
        m_state->sessionTabs().setCreationSession(creation);
        EXPECT_TRUE(primary->terminalLayer()->content().showCreationBanner);
        EXPECT_EQ(primary->terminalLayer()->content().creationKind, kind);
    }
    // A default CreationSession does not carry the tab's id, so something is tracked but the tab
    // no longer matches it.
    m_state->sessionTabs().setCreationSession(CreationSession());
    EXPECT_FALSE(primary->terminalLayer()->content().showCreationBanner) << "another creation's tab";
}

TEST_F(TerminalTabViewTest, EditorsCoverTheTerminalWhichStaysAlive)
{
    const AgentSession session = sessionIn(PaneID::Primary, QStringLiteral("a"));
    m_state->sessionTabs().setActiveSessions({session});
    primary->show();
    EXPECT_EQ(primary->frontContent(), primary->terminalLayer());
    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) {
        // Both fields are needed: the centre names the editor to show, and the flag says that its
        // tab is open. The org chart step below sets only the centre and gets nothing in front.
        pane.settingsTabOpen = true;
        pane.centerPane = CenterPane::Settings;
    });
    QWidget* settings = primary->frontContent();
    EXPECT_NE(settings, primary->terminalLayer());
    // The terminal's flag stays set under the settings, so the layer is covered and not given up,
    // and it can come back to the front as it was.
    EXPECT_TRUE(primary->visibility().terminal);
    // Org chart centre without its tab: nothing in front.
    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
    EXPECT_EQ(primary->frontContent(), nullptr);
    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) { pane.centerPane = CenterPane::Terminal; });
    EXPECT_EQ(primary->frontContent(), primary->terminalLayer());
}

TEST_F(TerminalTabViewTest, ActivatingAPaneWritesOnlyARealChange)
{
    int changes = 0;
    QObject::connect(&m_state.get()->panes(), &PanesState::activePaneIdChanged, [&] { ++changes; });
    // The primary pane is active already, so this must not emit the signal.
    primary->activatePane();
    EXPECT_EQ(changes, 0);
    secondary->activatePane();
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(changes, 1);
    m_state->panes().setActivePaneId(PaneID::Primary);
    // The pane is removed from the state while its view still exists, so activating that view must
    // not make a missing pane the active one.
    m_state->panes().setSecondaryPane(std::nullopt);
    secondary->activatePane();
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);
}

TEST(PaneTerminalLayer, AttachedPathsAreTypedAsTheyAreWithoutControlCharacters)
{
    FakeSessionTerminal terminal;
    PaneTerminalLayer::typeAttachedPaths(
        terminal, {QStringLiteral("/tmp/My File.txt"), QStringLiteral("/tmp/evil\n\x1b[201~rm -rf ~")});
    // The paths are joined by one space and get no quotes or backslashes, so the space in "My
    // File.txt" stays as it is. The newline and the escape character are dropped, as a typed
    // newline would submit the line and ESC [201~ is the terminal sequence that ends a bracketed
    // paste; what remains of it, "[201~", is plain text.
    EXPECT_EQ(terminal.sent, QByteArray("/tmp/My File.txt /tmp/evil[201~rm -rf ~"));
}

TEST_F(TerminalTabViewTest, TheCreationBannerShowsItsTextsWholeWithRoomAndCutsThemWithoutRoom)
{
    PaneTerminalLayer layer(m_state->sessionProcesses(), m_state->launcher(), PaneID::Primary);
    PaneTerminalLayer::Content content;
    content.showCreationBanner = true;
    layer.setContent(content);
    const QList<ElidedLabel*> texts = layer.findChildren<ElidedLabel*>();
    // The checks below run over this list, and with no labels found they would pass without
    // testing anything.
    ASSERT_EQ(texts.size(), 2);
    auto* cancel = layer.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // findChild() returns the first button it meets, so its text is checked before its geometry is
    // relied on.
    ASSERT_EQ(cancel->text(), QStringLiteral("Cancel"));
    const QWidget* banner = cancel->parentWidget();

    // 900 leaves room for both texts in full, while 360 forces the banner to save space.
    for (const int width : {900, 360}) {
        layer.resize(width, 400);
        layer.show();
        // Layouts are applied through posted events, so geometries read before this could still be
        // those of the previous width.
        QApplication::processEvents();
        for (const ElidedLabel* text : texts) {
            const QRect area = text->geometry();
            EXPECT_LE(area.right(), cancel->geometry().left()) << width << " " << text->text().toStdString();
            // At 360 one text may still fit, so a whole text is accepted there too; otherwise it
            // has to end in U+2026, the ellipsis.
            if (width == 900)
                EXPECT_EQ(text->shownText(), text->text()) << "whole with room to spare";
            else
                EXPECT_TRUE(text->shownText() == text->text() || text->shownText().endsWith(QChar(0x2026)))
                    << "cut with an ellipsis, never clipped: " << text->shownText().toStdString();
        }
        // The button's geometry is in its parent's coordinates, which is why it is compared with
        // the banner's rect() and not with that of the layer.
        EXPECT_LE(cancel->geometry().right(), banner->rect().right()) << width;
        // The button keeps its preferred width even in the narrow layer, so it is the texts that
        // give way.
        EXPECT_GE(cancel->width(), cancel->sizeHint().width()) << width;
    }
}
