/*
 * Drives a TerminalReserve with a manual clock, so its refill delay passes only when a test
 * advances it. take() gives a terminal at once, made on the spot if no spare is there, and a new
 * spare follows after the delay, while fill() makes one without waiting. The tests count the runs
 * of the setup callback, change settings between making and taking a spare, and compare the line
 * and column counts of a hidden spare with those of the terminal on screen.
 */
#include "ManualRuntimeClock.h"
#include "SessionTerminalSettings.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalTheme.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalReserve.h"

#include <QColor>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

QColor shownBackground(IMETerminalView& terminal)
{
    // The view hands its focus to the widget that paints the text, so the colours on screen are in
    // that widget's palette and not necessarily in the view's own.
    QWidget* display = terminal.focusProxy();
    return display->palette().color(display->backgroundRole());
}

QColor color(const RgbColor& rgb)
{
    // Channels run from 0 to 1 and are rounded, not cut: 0.5 * 255 = 127.5 becomes 128.
    return QColor(qRound(rgb.red * 255), qRound(rgb.green * 255), qRound(rgb.blue * 255));
}

}  // namespace

class TerminalReserveTest : public TempHomeTest {
protected:
    // Declared first: the terminals' timers run on it until they go.
    ManualRuntimeClock m_clock;
};

TEST_F(TerminalReserveTest, AStartTakesTheTerminalMadeAheadAndTheNextIsMadeOnceTheAppIsIdle)
{
    int made = 0;
    TerminalReserve reserve(m_clock, [&made](IMETerminalView&) { ++made; });

    // Nothing made ahead yet: the start still gets its terminal at once.
    std::unique_ptr<IMETerminalView> first(reserve.take());
    ASSERT_TRUE(first);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(reserve.hasSpare());

    // Stopping one millisecond short and then adding it pins the refill to the delay itself,
    // neither earlier nor later.
    m_clock.advance(TerminalReserve::kRefillDelay - 1ms);
    EXPECT_FALSE(reserve.hasSpare()) << "the new tab paints first";
    m_clock.advance(1ms);
    EXPECT_TRUE(reserve.hasSpare());
    EXPECT_EQ(made, 2);

    std::unique_ptr<IMETerminalView> second(reserve.take());
    ASSERT_TRUE(second);
    // The first terminal is still owned here, so a different address proves a different object.
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(made, 2) << "the start took the one made ahead";
    EXPECT_FALSE(reserve.hasSpare());
    m_clock.advance(TerminalReserve::kRefillDelay);
    EXPECT_EQ(made, 3);

    // The last advance has already made a spare, so fill() reports false and the callback does not
    // run again.
    EXPECT_FALSE(reserve.fill());
    EXPECT_EQ(made, 3) << "one spare at a time";
}

TEST_F(TerminalReserveTest, ATerminalMadeAheadFollowsTheSettingsChangedBeforeItIsTaken)
{
    Settings::shared().setValue(SharedSettingKeys::terminalFontSize, 12.0);
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("dark"));
    TerminalReserve reserve(m_clock, [](IMETerminalView& terminal) { SessionTerminalSettings::apply(terminal); });
    // Makes the spare without the clock, while 12 pt and dark are still stored, so the writes
    // below come too late for its setup.
    reserve.fill();

    Settings::shared().setValue(SharedSettingKeys::terminalFontSize, 17.0);
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("light"));
    std::unique_ptr<IMETerminalView> terminal(reserve.take());
    // What a session's start does with every terminal it is given.
    SessionTerminalSettings::apply(*terminal);

    EXPECT_EQ(terminal->getTerminalFont().pointSizeF(), 17);
    EXPECT_EQ(shownBackground(*terminal), color(TerminalTheme::defaultLight().background));
    EXPECT_EQ(terminal->historySize(), 10000);

    // And back: a size or colours given before are given again.
    terminal->setFontSize(12);
    terminal->setColors(TerminalTheme::defaultDark(), TerminalPalette::current());
    EXPECT_EQ(terminal->getTerminalFont().pointSizeF(), 12);
    EXPECT_EQ(shownBackground(*terminal), color(TerminalTheme::defaultDark().background));
}

TEST_F(TerminalReserveTest, ATerminalMadeAheadIsLaidOutAtTheSizeOfTheOneOnScreen)
{
    TerminalReserve reserve(m_clock, [](IMETerminalView& terminal) { SessionTerminalSettings::apply(terminal); });
    QWidget pane;
    pane.resize(1100, 760);
    // A raw pointer, because setParent() passes the ownership to the pane, which deletes its
    // children.
    IMETerminalView* shown = reserve.take();
    shown->setParent(&pane);
    shown->setGeometry(pane.rect());
    pane.show();
    // Without this guard the comparisons below could pass for a spare that had merely kept its
    // default size.
    ASSERT_GT(shown->screenLinesCount(), 25) << "the pane is larger than a new emulator's default window";

    m_clock.advance(TerminalReserve::kRefillDelay);
    ASSERT_TRUE(reserve.hasSpare());
    std::unique_ptr<IMETerminalView> next(reserve.take());
    // Hidden still, and already the size its child will start at.
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(next->screenLinesCount(), shown->screenLinesCount());
    EXPECT_EQ(next->screenColumnsCount(), shown->screenColumnsCount());

    // The pane grew after the spare was made: the start lays it out anew.
    pane.resize(1300, 900);
    // The pane has no layout, so resizing it leaves the child's geometry as it was until it is set
    // by hand.
    shown->setGeometry(pane.rect());
    m_clock.advance(TerminalReserve::kRefillDelay);
    next.reset();
    std::unique_ptr<IMETerminalView> third(reserve.take());
    EXPECT_EQ(third->screenLinesCount(), shown->screenLinesCount());
    EXPECT_EQ(third->screenColumnsCount(), shown->screenColumnsCount());
}
