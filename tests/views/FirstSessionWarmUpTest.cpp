#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalReserve.h"
#include "window/FirstSessionWarmUp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Turns of the event loop until `done`, at most `turns` of them.
template <typename Done>
bool turnUntil(Done done, int turns = 50)
{
    for (int turn = 0; turn < turns && !done(); ++turn)
        QCoreApplication::processEvents();
    return done();
}

// Calls `painted` at each paint of the widget it filters.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(std::function<void()> painted) : m_painted(std::move(painted)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

}  // namespace

class FirstSessionWarmUpTest : public TempHomeTest {
protected:
    ManualRuntimeClock m_clock;
};

TEST_F(FirstSessionWarmUpTest, TheSetUpWaitsForTheWindowsFirstPaintAndRunsOnce)
{
    TerminalReserve terminals(m_clock);
    QWidget window;
    window.resize(400, 300);
    std::optional<bool> spareAtFirstPaint;
    PaintSpy spy([&] {
        if (!spareAtFirstPaint)
            spareAtFirstPaint = terminals.hasSpare();
    });
    window.installEventFilter(&spy);
    FirstSessionWarmUp::afterFirstPaint(window, terminals);
    // Nothing happens while the window is not on screen.
    EXPECT_FALSE(turnUntil([&] { return terminals.hasSpare(); }, 10));

    window.show();
    ASSERT_TRUE(turnUntil([&] { return terminals.hasSpare(); }));
    EXPECT_EQ(spareAtFirstPaint, std::optional<bool>(false));

    // Later paints start no second set-up: once the first terminal is taken, none is made until the
    // reserve's own refill.
    const std::unique_ptr<IMETerminalView> first(terminals.take());
    window.repaint();
    EXPECT_FALSE(turnUntil([&] { return terminals.hasSpare(); }, 10));
}
