#include "ManualRuntimeClock.h"
#include "SystemRuntimeClock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

// The test clock's timers behave as the app's do: a restart replaces the countdown under way, a
// repeating timer goes on until stopped, and a timer that is gone never runs its action.
TEST(ManualRuntimeClockTest, TimersRunInDueOrderAndARestartPushesTheTimeOutBack)
{
    ManualRuntimeClock clock;
    std::vector<QString> fired;
    auto debounce = clock.makeTimer(RuntimeTimer::Mode::SingleShot, [&] { fired.push_back("debounce"); });
    auto check = clock.makeTimer(RuntimeTimer::Mode::Repeating, [&] { fired.push_back("check"); });
    EXPECT_FALSE(debounce->isActive());
    EXPECT_EQ(debounce->remainingMs(), -1);

    debounce->start(200ms);
    check->start(120ms);
    clock.advance(100);
    debounce->start(200ms);
    EXPECT_EQ(debounce->remainingMs(), 200);
    clock.advance(199);
    EXPECT_EQ(fired, (std::vector<QString> {"check", "check"}));
    EXPECT_EQ(debounce->remainingMs(), 1);
    clock.advance(1);
    EXPECT_EQ(fired, (std::vector<QString> {"check", "check", "debounce"}));
    EXPECT_FALSE(debounce->isActive());
    EXPECT_TRUE(check->isActive());

    check->stop();
    debounce->start(50ms);
    debounce.reset();
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualRuntimeClockTest, DelayedWorkRunsAsTheTimePassesOverItUnlessItsContextIsGone)
{
    ManualRuntimeClock clock;
    const QDateTime start = clock.now();
    const RuntimeClock::Instant monotonicStart = clock.monotonicNow();
    std::vector<int> ran;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    clock.runAfter(300ms, &kept, [&] { ran.push_back(300); });
    clock.runAfter(100ms, gone.get(), [&] { ran.push_back(-1); });
    clock.runAfter(100ms, &kept, [&] {
        ran.push_back(100);
        // Work scheduled on the way runs too when its time comes within the same move.
        clock.runAfter(50ms, &kept, [&] { ran.push_back(150); });
    });
    gone.reset();

    clock.advance(299);
    EXPECT_EQ(ran, (std::vector<int> {100, 150}));
    clock.advance(1);
    EXPECT_EQ(ran, (std::vector<int> {100, 150, 300}));
    EXPECT_EQ(start.msecsTo(clock.now()), 300);
    EXPECT_EQ(clock.monotonicNow() - monotonicStart, std::chrono::milliseconds(300));
}

// The app's clock with zero delays, so that nothing waits: each time-out comes from the event loop.
TEST(SystemRuntimeClockTest, TimersAndDelayedWorkRunFromTheEventLoop)
{
    SystemRuntimeClock clock;
    int singleShots = 0;
    int delayed = 0;
    auto timer = clock.makeTimer(RuntimeTimer::Mode::SingleShot, [&] { ++singleShots; });
    auto stopped = clock.makeTimer(RuntimeTimer::Mode::SingleShot, [&] { ++singleShots; });
    QObject context;
    clock.runAfter(0ms, &context, [&] { ++delayed; });
    timer->start(0ms);
    stopped->start(0ms);
    stopped->stop();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(stopped->isActive());
    EXPECT_EQ(stopped->remainingMs(), -1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return singleShots > 0 && delayed > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(singleShots, 1);
    EXPECT_EQ(delayed, 1);
    EXPECT_FALSE(timer->isActive());
}
