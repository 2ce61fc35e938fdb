/*
 * Checks that widgets showing a running agent share one pulse per window, and that the pulse works
 * only while one of them is in sight. In the tests that have a pulse, it is built first as a child
 * of the window, then the icons or the list that follow it. Time moves only when a test advances
 * the ManualRuntimeClock given to the pulse, so beats can be counted exactly. The checks keep
 * three states apart: isPulsing() holds for a running status even when hidden, isAnimating() also
 * needs the widget shown in a window with a pulse, and isBeating() tells whether the pulse itself
 * is at work.
 */
#include "ManualRuntimeClock.h"
#include "controls/SessionStatusIcon.h"
#include "controls/StatusPulse.h"
#include "lists/CatalogueListView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

using std::chrono::milliseconds;

TEST(SessionStatusIconTest, APulseFadesToItsLowestHalfwayAndBack)
{
    // The cycle is 1200 ms long. A quarter of the way in, the opacity is midway between 1.0 and
    // 0.35, so (1.0 + 0.35) / 2 = 0.675. The 1800 ms case is one whole cycle plus 600 ms and must
    // give 0.35 again.
    const struct {
        qint64 elapsed;
        qreal opacity;
    } cases[] = {{0, 1.0}, {300, 0.675}, {600, 0.35}, {900, 0.675}, {1200, 1.0}, {1800, 0.35}};
    for (const auto& item : cases)
        EXPECT_NEAR(StatusPulse::opacityAt(milliseconds(item.elapsed)), item.opacity, 1e-9) << item.elapsed;
}

TEST(SessionStatusIconTest, TheWindowBeatsOnlyWhileARunningSymbolIsShown)
{
    ManualRuntimeClock clock;
    QWidget window;
    auto* pulse = new StatusPulse(clock, &window);
    auto* running = new SessionStatusIcon(10, &window);
    auto* other = new SessionStatusIcon(10, &window);
    running->setStatus(AgentProcessStatus::running());
    QSignalSpy beats(pulse, &StatusPulse::beat);
    // Clearing the spy first makes the result the beats of this stretch alone, not a running
    // total.
    const auto beatsOver = [&](qint64 ms) {
        beats.clear();
        clock.advance(ms);
        return beats.size();
    };

    EXPECT_TRUE(running->isPulsing());
    EXPECT_FALSE(running->isAnimating()) << "not shown yet";
    EXPECT_EQ(beatsOver(1000), 0);

    window.show();
    EXPECT_TRUE(running->isAnimating());
    EXPECT_FALSE(other->isAnimating());
    EXPECT_EQ(beatsOver(600), 600 / int(StatusPulse::frameInterval.count()));

    window.hide();
    EXPECT_FALSE(pulse->isBeating());
    EXPECT_EQ(beatsOver(1000), 0) << "a hidden window does no work for the pulse";
    window.show();
    EXPECT_TRUE(pulse->isBeating());

    // Nothing running in sight: a hidden running symbol does not keep it beating.
    running->setStatus(AgentProcessStatus::waitingForInput());
    EXPECT_FALSE(running->isPulsing());
    EXPECT_FALSE(pulse->isBeating());
    // Hidden before it is set running, so the new status alone must not wake the pulse; the later
    // show() does.
    other->hide();
    other->setStatus(AgentProcessStatus::running());
    EXPECT_EQ(beatsOver(1000), 0);
    other->show();
    EXPECT_TRUE(other->isAnimating());
    // Both icons now follow the pulse. Deleting them one at a time shows that a destroyed follower
    // leaves it, and that only the last one stops the beat.
    running->setStatus(AgentProcessStatus::running());
    delete other;
    EXPECT_TRUE(pulse->isBeating()) << "one follower left";
    delete running;
    EXPECT_FALSE(pulse->isBeating());
}

// Counts the frames a window paints: each is one update request to its root.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QWidget& window) { window.installEventFilter(this); }
    int frames = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        // Returning false lets the update request go on to the window, which would otherwise never
        // paint.
        return false;
    }
};

TEST(SessionStatusIconTest, WhileItsWindowPaintsAnywayThePulseBeatsInThoseFramesAndAddsNoneOfItsOwn)
{
    ManualRuntimeClock clock;
    QWidget window;
    window.resize(300, 200);
    auto* pulse = new StatusPulse(clock, &window);
    auto* icon = new SessionStatusIcon(10, &window);
    // Stands for a terminal that repaints as its output comes in.
    auto* terminal = new QWidget(&window);
    terminal->setGeometry(50, 0, 250, 200);
    icon->setStatus(AgentProcessStatus::running());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The paints left over from showing the window are delivered before the counter is installed,
    // so they are not counted.
    QCoreApplication::sendPostedEvents();
    FrameCounter counter(window);
    QSignalSpy beats(pulse, &StatusPulse::beat);
    // Moves the time on in small steps, painting what is due after each, and the terminal every
    // `terminalEvery` milliseconds (never for 0). The frames and beats on the way.
    const auto run = [&](int ms, int terminalEvery) {
        counter.frames = 0;
        beats.clear();
        // The clock moves before the events are sent, so a beat and a terminal update due in the
        // same 5 ms step can share one frame. Only whole steps are taken: run(99, 0) moves the
        // time on by 95 ms.
        for (int elapsed = 5; elapsed <= ms; elapsed += 5) {
            clock.advance(5);
            if (terminalEvery > 0 && elapsed % terminalEvery == 0)
                terminal->update();
            QCoreApplication::sendPostedEvents();
        }
        return std::pair(counter.frames, int(beats.size()));
    };

    // Alone, the pulse paints frames of its own (once the window's first frame has passed).
    run(99, 0);
    const auto [aloneFrames, aloneBeats] = run(990, 0);
    EXPECT_EQ(aloneBeats, 990 / int(StatusPulse::frameInterval.count()));
    EXPECT_EQ(aloneFrames, aloneBeats);

    // Once a terminal repaints every 45 ms, its frames carry every beat: no frame more than its own.
    run(90, 45);
    // The run before this one lets the pulse settle into the terminal's rhythm. Then 900 ms at one
    // repaint every 45 ms gives 20 frames, and 20 beats within them.
    const auto [busyFrames, busyBeats] = run(900, 45);
    EXPECT_EQ(busyFrames, 900 / 45);
    EXPECT_EQ(busyBeats, busyFrames) << "the symbol still moves in every frame";
    // The terminal falls quiet: the pulse soon goes on by itself.
    const auto [quietFrames, quietBeats] = run(150, 0);
    EXPECT_GE(quietBeats, 2);
    EXPECT_EQ(quietFrames, quietBeats);
}

TEST(SessionStatusIconTest, ASessionThatStartsRunningInAMinimisedWindowWaitsForItsRestore)
{
    ManualRuntimeClock clock;
    QWidget window;
    auto* pulse = new StatusPulse(clock, &window);
    auto* icon = new SessionStatusIcon(10, &window);
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    icon->setStatus(AgentProcessStatus::running());
    EXPECT_TRUE(icon->isPulsing());
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_FALSE(pulse->isBeating());

    window.setWindowState(Qt::WindowNoState);
    // Hiding and showing the icon gives it a show event of its own after the restore, and the
    // checks come only after that.
    icon->hide();
    icon->show();
    EXPECT_TRUE(icon->isAnimating());
    EXPECT_TRUE(pulse->isBeating());
}

TEST(SessionStatusIconTest, ARunningSymbolOutsideAPulsingWindowIsDrawnStill)
{
    // There is no StatusPulse under this window: the status still counts as pulsing, but there is
    // nothing for the icon to follow.
    QWidget window;
    auto* icon = new SessionStatusIcon(10, &window);
    icon->setStatus(AgentProcessStatus::running());
    window.show();
    EXPECT_TRUE(icon->isPulsing());
    EXPECT_FALSE(icon->isAnimating());
}

TEST(SessionStatusIconTest, TheAgentListFollowsThePulseOnlyWhileShownWithARunningAgent)
{
    ManualRuntimeClock clock;
    QWidget window;
    auto* pulse = new StatusPulse(clock, &window);
    auto* list = new CatalogueListView(&window);
    CatalogueListRow agent;
    agent.kind = CatalogueListRow::Kind::Agent;
    agent.title = QStringLiteral("coder");
    agent.status = AgentProcessStatus::running();
    list->listModel().setRows({agent});
    // The rows are set on the model, so updatePulse() is called after each change to them. Hiding
    // and showing the list needs no such call.
    list->updatePulse();
    EXPECT_TRUE(list->isPulsing());
    EXPECT_FALSE(pulse->isBeating()) << "not shown yet";

    window.show();
    EXPECT_TRUE(list->isAnimating());
    EXPECT_TRUE(pulse->isBeating());
    list->hide();
    EXPECT_FALSE(pulse->isBeating()) << "an Agents tab out of sight does no work for the pulse";
    list->show();
    agent.status = AgentProcessStatus::waitingForInput();
    list->listModel().setRows({agent});
    list->updatePulse();
    EXPECT_FALSE(list->isPulsing());
    EXPECT_FALSE(pulse->isBeating());
}
