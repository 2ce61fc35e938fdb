/*
 * Checks the terminal's colours down to the pixels. One test reads the text of the generated
 * colour scheme file, and the others run a shell that paints a row in an indexed colour, then grab
 * the widget and compare that row and the empty background with the expected colours. The shell's
 * output arrives at its own pace, so the first check in a test polls for it; after that a change
 * of colours has to show in the very next grab.
 */
#include "AgentProcessManager.h"
#include "ManualRuntimeClock.h"
#include "SessionDiagnosticsLog.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalColorScheme.h"
#include "TerminalPalette.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalColorSchemeFiles.h"

#include <QFontMetrics>
#include <QTest>

namespace {

// An upper limit, not a fixed pause: the wait ends as soon as the colours match.
constexpr int kWaitMs = 20000;

QColor toQColor(const TerminalColor& color)
{
    // These channels have 16 bits, and 257 brings them to 8: 65535 / 257 = 255, and 0 stays 0.
    return QColor(color.red / 257, color.green / 257, color.blue / 257);
}

QColor toQColor(const RgbColor& color)
{
    return QColor(qRound(color.red * 255), qRound(color.green * 255), qRound(color.blue * 255));
}

}  // namespace

class TerminalThemeTest : public TempHomeTest {
protected:
    ManualRuntimeClock m_clock;

    // A terminal whose first row is painted in indexed colour 1 (red) as its background.
    IMETerminalView* openColouredTerminal()
    {
        auto* view = new IMETerminalView(m_clock);
        view->resize(600, 400);
        view->show();
        // The shell prints 80 blanks on the red background, so no glyph hides the colour, and then
        // waits in read, which keeps it running while the test looks at the screen.
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = QStringList{QStringLiteral("-c"),
                                       QStringLiteral("printf '\\033[41m%80s\\033[0m\\r\\n'; read line")};
        auto* pty = new PtyProcess(m_clock, view);
        // Attached before the start, so that the terminal is in place when the first output comes.
        view->attach(*pty);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(pty->start(launch).ok());
        return view;
    }

    // The colour of the first row's cells and of the empty area at the bottom left.
    static std::pair<QColor, QColor> rowAndBackground(IMETerminalView* view)
    {
        QWidget* display = view->focusProxy();
        const QImage image = display->grab().toImage();
        const int lineHeight = QFontMetrics(view->getTerminalFont()).height();
        // The first point is half a line down, in the middle of the first row. The second is ten
        // pixels above the bottom edge, far below the single printed row.
        return {image.pixelColor(10, lineHeight / 2 + 1), image.pixelColor(10, image.height() - 10)};
    }

    static bool waitForColours(IMETerminalView* view, const QColor& row, const QColor& background)
    {
        return QTest::qWaitFor([&] { return rowAndBackground(view) == std::make_pair(row, background); }, kWaitMs);
    }
};

TEST_F(TerminalThemeTest, SchemeFileHoldsTheThemeAndAllSixteenColours)
{
    // The middle channel tests the rounding: 0.5 * 255 = 127.5 is written as 128.
    const TerminalTheme theme {{0.0, 0.5, 1.0}, {1.0, 1.0, 1.0}};
    const QByteArray text = TerminalColorSchemeFiles::schemeText(theme, TerminalPalette::claude());
    for (const char* expected : {"[Background]\nBold=false\nColor=0,128,255\n", "[Foreground]\nBold=false\nColor=255,255,255\n",
                                 "[Color0]\nBold=false\nColor=59,50,38\n", "[Color7]\nBold=false\nColor=107,93,74\n",
                                 "[Color4Intense]\nBold=false\nColor=67,133,190\n",
                                 "[Color7Intense]\nBold=false\nColor=59,50,38\n"}) {
        EXPECT_TRUE(text.contains(expected)) << expected;
    }
    const QString file = TerminalColorSchemeFiles::schemeFile(theme, TerminalPalette::claude());
    EXPECT_TRUE(file.startsWith(TerminalColorSchemeFiles::folder() + QLatin1Char('/')));
    EXPECT_TRUE(TerminalColorSchemeFiles::folder().startsWith(home()));
    // The path depends on the contents: the same theme and palette give the same file again, while
    // another palette gives another one, so two schemes do not overwrite each other.
    EXPECT_EQ(TerminalColorSchemeFiles::schemeFile(theme, TerminalPalette::claude()), file);
    EXPECT_NE(TerminalColorSchemeFiles::schemeFile(theme, TerminalPalette::standard()), file);
}

TEST_F(TerminalThemeTest, ATerminalRedrawsInNewColoursAtOnce)
{
    std::unique_ptr<IMETerminalView> view(openColouredTerminal());
    view->setColors(TerminalTheme::defaultDark(), TerminalPalette::standard());
    // Waits for the shell's red row. Once it is there, the check after the next setColors() can do
    // without waiting.
    ASSERT_TRUE(waitForColours(view.get(), QColor(0xCD, 0, 0), toQColor(TerminalTheme::defaultDark().background)));

    view->setColors(TerminalTheme::defaultLight(), TerminalPalette::claude());
    EXPECT_EQ(rowAndBackground(view.get()),
              std::make_pair(QColor(0xAF, 0x30, 0x29), toQColor(TerminalTheme::defaultLight().background)));
}

TEST_F(TerminalThemeTest, ChangingTheAppearanceRecoloursEveryOpenTerminal)
{
    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    IMETerminalView* first = openColouredTerminal();
    IMETerminalView* second = openColouredTerminal();
    manager.setTerminalView(QUuid::createUuid(), first);
    manager.setTerminalView(QUuid::createUuid(), second);
    // Nothing is stored yet, so this applies the default dark theme with the standard palette.
    manager.updateTheme();
    const TerminalColor xtermRed = TerminalPalette::standard()[1];
    for (IMETerminalView* view : {first, second})
        ASSERT_TRUE(waitForColours(view, toQColor(xtermRed), toQColor(TerminalTheme::defaultDark().background)));

    // The mode changes the indexed colours as well as the background, so both points must differ
    // from before. The terminals are checked after updateTheme(), which passes the new colours on
    // to them.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("claude"));
    manager.updateTheme();
    const TerminalColor claudeRed = TerminalPalette::claude()[1];
    const QColor beige = toQColor(theme(TerminalColorScheme::Claude).background);
    for (IMETerminalView* view : {first, second})
        EXPECT_EQ(rowAndBackground(view), std::make_pair(toQColor(claudeRed), beige));

    // A scheme and a mode are stored together before one update. The background then comes from
    // Nord, while red is the standard palette's again, since the mode is no longer "claude".
    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("nord"));
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("dark"));
    manager.updateTheme();
    for (IMETerminalView* view : {first, second})
        EXPECT_EQ(rowAndBackground(view), std::make_pair(toQColor(xtermRed), toQColor(theme(TerminalColorScheme::Nord).background)));
}
