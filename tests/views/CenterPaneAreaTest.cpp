/*
 * Exercises the split area of terminal panes with live child processes: moving tabs between panes,
 * switching sessions, replacing hosts, dragging the divider, outlining the active pane and
 * dropping tabs. Tests change the panes, session tabs or navigation state, or send input to
 * widgets, then check which host holds the terminal widget and what was stored. The process
 * manager keeps each terminal by session id, and hosts only borrow it as a child widget. A
 * session's terminal is therefore registered there before the session is selected in a pane.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "panes/CenterPaneArea.h"
#include "panes/PaneContainer.h"
#include "panes/PaneDivider.h"
#include "panes/PaneTabDrag.h"
#include "SessionProcesses.h"
#include "Settings.h"
#include "ViewSettingKeys.h"
#include "terminal/IMETerminalView.h"
#include "terminal/PaneTerminalLayer.h"
#include "terminal/TerminalHostView.h"
#include "panes/TerminalTabView.h"
#include "window/ContentView.h"
#include "StoreServices.h"
#include "Navigation.h"

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <variant>

namespace {

// An upper limit for waiting on real processes, in milliseconds. qWaitFor() returns as soon as its
// condition holds, so a large value costs time only when a test fails.
constexpr int kWaitMs = 20000;

}  // namespace

class CenterPaneAreaTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        area = std::make_unique<CenterPaneArea>(ContentView::paneStore(startStore()));
        // The width is 500 for each pane plus 6 for the divider, which gives the split tests round
        // numbers.
        area->resize(1006, 600);
        area->show();
    }

    // The area shows state and terminals that belong to the fixture's services, so it has to go
    // before they do.
    void TearDown() override
    {
        area.reset();
        AppStateFixture::TearDown();
    }

    // A session tab in the primary pane whose terminal runs a real shell command.
    IMETerminalView* startSession(const QUuid& sessionId, const QString& script)
    {
        // Created without a parent: the pane's host adopts the widget once the session is
        // selected.
        auto* terminal = new IMETerminalView(m_clock);
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = QStringList{QStringLiteral("-c"), script};
        launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
        // Starts the child with the terminal's own size when it already has one; otherwise the
        // defaults of Launch stay.
        if (const std::optional<SessionTerminal::WindowSize> size = terminal->windowSize()) {
            launch.rows = size->rows;
            launch.columns = size->columns;
        }
        auto pty = std::make_unique<PtyProcess>(m_clock);
        // Attached before the start, so that the child's first output already has a receiver.
        terminal->attach(*pty);
        // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(pty->start(launch).ok());
        // The pointer is noted before the next line moves ownership of the process to the manager.
        m_children[sessionId] = pty.get();
        m_state->services().processManager().setTerminalView(sessionId, terminal, std::move(pty));
        AgentSession session;
        session.id = sessionId;
        // No agent stands behind this session, so its own id serves as the agent id too.
        session.agentId = sessionId;
        session.agentName = QStringLiteral("Shell");
        // Appends to the open sessions, so that a test can call this several times and keep the
        // earlier tabs.
        QList<AgentSession> sessions = m_state->sessionTabs().activeSessions();
        sessions.append(session);
        m_state->sessionTabs().setActiveSessions(sessions);
        // Selecting comes last: by now both the terminal and the session are known, and the pane
        // can show them at once.
        updatePane(*m_state, m_state->panes().activePaneId(), [&](PaneState& pane) { pane.selectedSessionId = sessionId; });
        return terminal;
    }

    // The process id of the child startSession() started for the session; 0 once it is gone.
    pid_t childIdOf(const QUuid& sessionId) const
    {
        // Covers both a session never started here and one whose process object has since been
        // deleted, which leaves the QPointer null.
        const auto found = m_children.find(sessionId);
        return found != m_children.end() && found->second ? found->second->processId() : 0;
    }

    // The pane must exist: paneView() gives null for the secondary pane while the area is not
    // split, and this dereferences it.
    TerminalHostView* host(PaneID pane) const { return area->paneView(pane)->terminalLayer()->host(); }

    std::unique_ptr<CenterPaneArea> area;
    // Does not own the processes, which belong to the process manager; an entry turns null when
    // its process is deleted.
    std::map<QUuid, QPointer<PtyProcess>> m_children;
};

TEST_F(CenterPaneAreaTest, TheSameTerminalFollowsItsTabToTheOtherPaneAndAClickActivatesThatPane)
{
    const QUuid sessionId = QUuid::createUuid();
    // The sleep keeps the child alive after its output, so that its process id can be compared
    // after each move.
    IMETerminalView* terminal = startSession(sessionId, QStringLiteral("echo first-output; sleep 60"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal->terminalText().value_or(QString()).contains("first-output"); },
                                kWaitMs));
    EXPECT_EQ(terminal->parentWidget(), host(PaneID::Primary));
    EXPECT_TRUE(terminal->isVisible());
    const pid_t pid = childIdOf(sessionId);
    ASSERT_GT(pid, 0);
    // The terminal takes the keyboard once it is in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal->focusProxy()->hasFocus() || !area->isActiveWindow(); }, kWaitMs));

    // The split alone gives each pane half of the 1000 pixels left beside the divider. The
    // terminal stays where it is until the session is moved.
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    ASSERT_NE(area->paneView(PaneID::Secondary), nullptr);
    EXPECT_EQ(area->paneContainer(PaneID::Primary)->width(), 500);
    EXPECT_EQ(area->paneContainer(PaneID::Secondary)->width(), 500);
    m_state->navigation().moveSession(sessionId, PaneID::Secondary);

    // The same widget, the same child process and the text printed earlier show that the move
    // takes the terminal along and does not start a new one.
    EXPECT_EQ(m_state->services().processManager().terminalView(sessionId), terminal);
    EXPECT_EQ(terminal->parentWidget(), host(PaneID::Secondary));
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_EQ(childIdOf(sessionId), pid);
    EXPECT_TRUE(terminal->terminalText().value_or(QString()).contains("first-output"));
    // The host leaves a margin of 4 pixels at each side and 2 above and below, so the terminal is
    // 8 narrower and 4 lower than the host.
    EXPECT_EQ(terminal->geometry(), host(PaneID::Secondary)->rect().adjusted(4, 2, -4, -2));
    EXPECT_EQ(host(PaneID::Primary)->currentTerminalView(), nullptr);

    // A click into the terminal of the inactive pane makes that pane active and still reaches it.
    m_state->panes().setActivePaneId(PaneID::Primary);
    // Sent to the focus proxy, the inner widget that receives the terminal's input, and not to the
    // pane around it.
    QTest::mouseClick(terminal->focusProxy(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
    // The primary pane has no terminal now, so this click lands on the pane view itself and must
    // activate the pane as well.
    QTest::mouseClick(area->paneView(PaneID::Primary), Qt::LeftButton, Qt::NoModifier, QPoint(30, 100));
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);

    // Closing the split hands the terminal back, alive, to the pane that now shows it.
    m_state->sessionTabs().updateSession(sessionId, [](AgentSession& session) { session.paneId = PaneID::Primary; });
    // The session was assigned to the primary pane just before, so its tab does not belong to a
    // pane that is going away.
    m_state->panes().setSecondaryPane(std::nullopt);
    EXPECT_EQ(area->paneView(PaneID::Secondary), nullptr);
    EXPECT_EQ(terminal->parentWidget(), host(PaneID::Primary));
    EXPECT_EQ(childIdOf(sessionId), pid);
}

TEST_F(CenterPaneAreaTest, AStartedAgentSessionShowsItsLiveTerminalInTheActivePane)
{
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    m_state->panes().setActivePaneId(PaneID::Secondary);
    // Gives the launch a real terminal widget, which a pane can adopt; the qobject_cast below
    // depends on it.
    m_screens.make = [this] { return new IMETerminalView(m_clock); };
    // Without a factory the manager starts a real child process, which is why a process id above 0
    // can be expected at the end.
    m_state->services().processManager().ptyFactory = nullptr;
    Agent agent;
    agent.name = QStringLiteral("Reviewer");
    const AgentProcessManager::LaunchResult launched =
        m_state->services().processManager().start(agent, std::nullopt, std::nullopt, CLIProviderType::Claude);
    ASSERT_TRUE(launched.ok()) << launched.error().toStdString();
    const QUuid sessionId = launched.value();
    AgentSession session;
    session.id = sessionId;
    session.agentId = agent.id;
    session.agentName = agent.name;
    // Names the same pane that was made active above, so that the selection below finds the
    // session among that pane's tabs.
    session.paneId = PaneID::Secondary;
    m_state->sessionTabs().setActiveSessions({session});
    m_state->panes().setSelectedSessionId(sessionId);

    // The manager hands out the terminal through an interface; its lifetime object is the QObject
    // behind it, which the cast turns back into the widget.
    auto* terminal = qobject_cast<IMETerminalView*>(m_state->services().processManager().terminalView(sessionId)->lifetimeObject());
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->parentWidget(), host(PaneID::Secondary));
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_GT(m_state->services().processManager().process(sessionId)->pid(), 0);
}

// Submits prompts to a live child through key events and compares the last prompt the manager
// reports with the one typed. It does so over a long run of prompts, then after a move to the
// other pane, then after the move back.
TEST_F(CenterPaneAreaTest, TheLastPromptIsReadFromTheScreenAfterTheTabMovesToTheOtherPaneAndBack)
{
    m_screens.make = [this] { return new IMETerminalView(m_clock); };
    m_state->services().processManager().ptyFactory = nullptr;
    Agent agent;
    agent.name = QStringLiteral("Reviewer");
    const AgentProcessManager::LaunchResult launched =
        m_state->services().processManager().start(agent, std::nullopt, std::nullopt, CLIProviderType::Claude);
    ASSERT_TRUE(launched.ok()) << launched.error().toStdString();
    const QUuid sessionId = launched.value();
    AgentSession session;
    session.id = sessionId;
    session.agentId = agent.id;
    session.agentName = agent.name;
    m_state->sessionTabs().setActiveSessions({session});
    m_state->panes().setSelectedSessionId(sessionId);
    auto* terminal = qobject_cast<IMETerminalView*>(m_state->services().processManager().terminalView(sessionId)->lifetimeObject());
    ASSERT_NE(terminal, nullptr);

    const auto screenText = [terminal] { return terminal->terminalText().value_or(QString()); };
    // Rows may be padded with blanks to the width the screen had.
    const auto linesReading = [&](const QString& text) {
        int count = 0;
        // Compares whole lines after trimming, so a count for "row 1" does not take in "row 10".
        for (const QString& line : screenText().split(QLatin1Char('\n')))
            count += line.trimmed() == text ? 1 : 0;
        return count;
    };
    auto* scrollBar = terminal->focusProxy()->findChild<QScrollBar*>();
    ASSERT_NE(scrollBar, nullptr);
    // The display draws output a moment after the emulator takes it in; a user types into what it shows.
    const auto displayCaughtUp = [&] {
        // The scroll range must cover all of the emulator's history lines and the view must stand
        // at its end; either alone could hold while the display is still behind.
        return scrollBar->maximum() == terminal->historyLinesCount() && scrollBar->value() == scrollBar->maximum();
    };
    // Types a prompt as a user does (Return once it shows) and gives the prompt the sidebar then shows.
    const auto submit = [&](const QString& prompt) -> std::optional<QString> {
        const QString answer = QStringLiteral("answer: ") + prompt;
        // The count taken before typing lets a prompt be used again: only a further line counts as
        // new, not one left by an earlier round.
        const int answersBefore = linesReading(answer);
        if (!QTest::qWaitFor(displayCaughtUp, kWaitMs))
            return std::nullopt;
        QTest::keyClicks(terminal->focusProxy(), prompt);
        // Each earlier round of the same prompt left one prompt line and one answer, so a prompt
        // line beyond that number is the one just typed. For a first use that means going from 0
        // to 1.
        if (!QTest::qWaitFor([&] { return linesReading(QStringLiteral("> ") + prompt) > answersBefore; }, kWaitMs)
            || !QTest::qWaitFor(displayCaughtUp, kWaitMs))
            return std::nullopt;
        QTest::keyClick(terminal->focusProxy(), Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return linesReading(answer) > answersBefore; }, kWaitMs))
            return std::nullopt;
        // Lets events that are already pending run before the manager is asked for the prompt.
        QCoreApplication::processEvents();
        // An empty string means the manager knows no prompt, while nullopt from the returns above
        // means a wait ran out. Both differ from the typed prompt, so either one fails the
        // caller's comparison.
        return m_state->services().processManager().lastUserPrompt(sessionId).value_or(QString());
    };
    // The stand-in's first line, its whole command line, wraps over several rows of the wide pane.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenText().contains(QStringLiteral("\n> ")); }, kWaitMs));
    // Every round leaves at least a prompt line and an answer line, so 30 rounds add 60 or more
    // lines before the first move.
    for (int row = 1; row <= 30; ++row) {
        const QString prompt = QStringLiteral("row %1").arg(row);
        // Stops at the first mismatch, because each further round could spend several full waits.
        ASSERT_EQ(submit(prompt), prompt);
    }

    // A pane of the split area is narrower than the single pane was, so the terminal changes its
    // size as well as its parent.
    m_state->navigation().openSecondaryPane();
    m_state->navigation().moveSession(sessionId, PaneID::Secondary);
    ASSERT_EQ(terminal->parentWidget(), host(PaneID::Secondary));
    EXPECT_EQ(submit(QStringLiteral("after move")), QStringLiteral("after move"));
    EXPECT_EQ(submit(QStringLiteral("later")), QStringLiteral("later"));

    m_state->navigation().moveSession(sessionId, PaneID::Primary);
    ASSERT_EQ(terminal->parentWidget(), host(PaneID::Primary));
    EXPECT_EQ(submit(QStringLiteral("moved back")), QStringLiteral("moved back"));
}

// Each startSession() selects its new session, so the second terminal covers the first without a
// further call. The hidden one stays a child of the same host, ready to be shown again.
TEST_F(CenterPaneAreaTest, SwitchingSessionsOnlyHidesAndShowsTheirTerminals)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    IMETerminalView* firstTerminal = startSession(first, QStringLiteral("sleep 60"));
    IMETerminalView* secondTerminal = startSession(second, QStringLiteral("sleep 60"));
    EXPECT_TRUE(secondTerminal->isVisible());
    EXPECT_TRUE(firstTerminal->isHidden());
    EXPECT_EQ(firstTerminal->parentWidget(), host(PaneID::Primary));
    m_state->panes().setSelectedSessionId(first);
    EXPECT_TRUE(firstTerminal->isVisible());
    EXPECT_TRUE(secondTerminal->isHidden());

    // A session whose terminal is gone shows only the host's background.
    const QUuid third = QUuid::createUuid();
    AgentSession session;
    session.id = third;
    session.agentId = third;
    QList<AgentSession> sessions = m_state->sessionTabs().activeSessions();
    sessions.append(session);
    m_state->sessionTabs().setActiveSessions(sessions);
    m_state->panes().setSelectedSessionId(third);
    // There is no terminal registered for the third session, so the host has none to show and must
    // also hide the one shown before.
    EXPECT_EQ(host(PaneID::Primary)->currentTerminalView(), nullptr);
    EXPECT_TRUE(firstTerminal->isHidden() && secondTerminal->isHidden());
}

TEST_F(CenterPaneAreaTest, OnlyTheNewestHostOfAPaneMovesTerminals)
{
    const QUuid sessionId = QUuid::createUuid();
    IMETerminalView* terminal = startSession(sessionId, QStringLiteral("sleep 60"));
    TerminalHostView* current = host(PaneID::Primary);
    ASSERT_TRUE(current->isLive());

    auto newer = std::make_unique<TerminalHostView>(PaneID::Primary);
    // Configuring registers this host as the live one for the primary pane, which displaces the
    // area's own host.
    newer->configure(&m_state->sessionProcesses());
    EXPECT_FALSE(current->isLive());
    // On a live host this would take the terminal away; the displaced one must leave it untouched.
    current->showTerminal(std::nullopt);
    EXPECT_EQ(current->currentTerminalView(), terminal);
    newer->showTerminal(sessionId);
    EXPECT_EQ(terminal->parentWidget(), newer.get());

    // A displaced host that unregisters late must not remove the registration of its successor.
    TerminalHostView::unregisterLiveHost(current);
    EXPECT_TRUE(newer->isLive());
    // Qt deletes child widgets along with their parent, so the host has to let go of the terminal
    // before it is destroyed.
    newer.reset();
    // The terminal outlives the host that showed it.
    EXPECT_EQ(m_state->services().processManager().terminalView(sessionId), terminal);
    EXPECT_EQ(terminal->parentWidget(), nullptr);
}

TEST_F(CenterPaneAreaTest, ADividerDragStoresTheFractionOnceWhenReleased)
{
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    PaneDivider* divider = area->divider();
    // The centre of the divider, which is 6 pixels wide and 600 high.
    const QPoint middle(3, 300);
    // A press and release without movement is no drag and must not write a setting.
    QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_FALSE(Settings::shared().contains(QStringLiteral("secondaryPaneFraction")));

    QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, middle);
    // Built by hand so that the move carries the left button as held down, as it is during a real
    // drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(middle + QPoint(200, 0)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(divider, &drag);
    // The pane follows the pointer at once, 500 + 200 = 700, while the setting waits for the
    // release.
    EXPECT_EQ(area->paneContainer(PaneID::Primary)->width(), 700);
    EXPECT_FALSE(Settings::shared().contains(QStringLiteral("secondaryPaneFraction")));
    QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, middle + QPoint(200, 0));
    // The divider's width is left out of the fraction: 700 / (1006 - 6) = 0.7.
    EXPECT_DOUBLE_EQ(Settings::shared().value(ViewSettingKeys::secondaryPaneFraction), 0.7);
    EXPECT_EQ(area->paneContainer(PaneID::Primary)->width(), 700);
}

TEST_F(CenterPaneAreaTest, TheActivePaneIsOutlinedWhileTheAreaIsSplit)
{
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    PaneContainer* primary = area->paneContainer(PaneID::Primary);
    PaneContainer* secondary = area->paneContainer(PaneID::Secondary);
    const QColor accent = primary->palette().color(QPalette::Highlight);
    // A pixel of the pane's left edge, halfway down.
    const auto edge = [](PaneContainer* pane) { return pane->grab().toImage().pixelColor(0, pane->height() / 2); };
    // Sums the differences of the red, green and blue channels; 0 is the accent colour itself.
    // Comparing distances lets the outline be a blend and not the exact accent.
    const auto distance = [&](const QColor& colour) {
        return std::abs(colour.red() - accent.red()) + std::abs(colour.green() - accent.green()) +
            std::abs(colour.blue() - accent.blue());
    };

    m_state->panes().setActivePaneId(PaneID::Primary);
    // Samples each pane both active and idle, so that a pane is compared only with itself.
    const QColor primaryActive = edge(primary);
    const QColor secondaryIdle = edge(secondary);
    m_state->panes().setActivePaneId(PaneID::Secondary);
    const QColor primaryIdle = edge(primary);
    EXPECT_LT(distance(primaryActive), distance(primaryIdle));
    EXPECT_LT(distance(edge(secondary)), distance(secondaryIdle));

    m_state->panes().setActivePaneId(PaneID::Primary);
    m_state->navigation().closeSecondaryPane();
    // The pane is still the active one here, so matching its idle colour shows that the outline
    // depends on the split too.
    EXPECT_EQ(edge(primary), primaryIdle) << "one pane alone is not outlined";
}

TEST_F(CenterPaneAreaTest, ATabDroppedOnTheOtherPaneMovesThere)
{
    const QUuid sessionId = QUuid::createUuid();
    startSession(sessionId, QStringLiteral("sleep 60"));
    PaneContainer* secondary = nullptr;
    // Acts as the window system does: a target that refuses the enter event gets no drop. The
    // result is true only if both events were accepted.
    const auto drop = [&](PaneContainer* target, QMimeData* mime) {
        QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(50, 50), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    std::unique_ptr<QMimeData> mime(PaneTabDrag::mimeData(sessionId));

    // Not split: nothing is accepted.
    m_state->panes().setDraggingTabSourcePane(PaneID::Primary);
    EXPECT_FALSE(drop(area->paneContainer(PaneID::Primary), mime.get()));
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    // Fetched only now, because the secondary container is needed first after the split.
    secondary = area->paneContainer(PaneID::Secondary);
    // Onto its own pane, or with no drag from a strip under way: refused.
    EXPECT_FALSE(drop(area->paneContainer(PaneID::Primary), mime.get()));
    m_state->panes().setDraggingTabSourcePane(std::nullopt);
    EXPECT_FALSE(drop(secondary, mime.get()));

    // All conditions hold at last: the area is split, a strip drag is under way, and it comes from
    // the other pane.
    m_state->panes().setDraggingTabSourcePane(PaneID::Primary);
    EXPECT_TRUE(drop(secondary, mime.get()));
    EXPECT_EQ(m_state->sessionTabs().paneOwningSession(sessionId), PaneID::Secondary);
    // The moved tab is also selected in its new pane, not just listed there.
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedSessionId, sessionId);
    // The drop itself ends the drag and clears the target's highlight, with no help from the strip
    // where the drag began.
    EXPECT_FALSE(m_state->panes().draggingTabSourcePane().has_value());
    EXPECT_FALSE(secondary->isDropTarget());
}
