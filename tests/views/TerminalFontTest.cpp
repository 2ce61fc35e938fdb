/*
 * Checks the order in which fallback font families are tried, then that a live terminal view ends
 * up with a fixed-pitch font at the requested size. The view test also collects Qt's log messages
 * and fails if one mentions "variable-width".
 */
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"
#include "terminal/IMETerminalView.h"
#include "terminal/TerminalFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Qt's message handler is a plain function and cannot capture a test's local list, so it reaches
// it through this pointer; while null, messages are dropped.
QStringList* capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedMessages)
        *capturedMessages << message;
}

}  // namespace

TEST(TerminalFontTest, FallbackTriesWellKnownMonospacedFamiliesFirst)
{
    struct Case {
        QStringList installed;
        QStringList expected;
    };
    // Hack and Monospace keep their installed order behind the preferred families: the first and
    // third cases list them in opposite orders.
    const Case cases[] = {
        {{"Hack", "Liberation Mono", "Monospace", "DejaVu Sans Mono"},
         {"DejaVu Sans Mono", "Liberation Mono", "Hack", "Monospace"}},
        {{"Noto Sans Mono", "Iosevka"}, {"Noto Sans Mono", "Iosevka"}},
        {{"Monospace", "Hack"}, {"Monospace", "Hack"}},
        {{}, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.installed.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(TerminalFont::fallbackOrder(entry.installed), entry.expected);
    }
}

class TerminalFontViewTest : public TempHomeTest {};

// Also run by CTest under a font configuration whose "monospace" is a proportional face.
TEST_F(TerminalFontViewTest, ATerminalIsOnlyEverHandedAFixedPitchFont)
{
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // Outlives the inner block, so the view is destroyed while messages are still being captured.
    QFont shown;
    {
        ManualRuntimeClock clock;
        IMETerminalView view(clock);
        view.setFontSize(15);
        shown = view.getTerminalFont();
    }
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    EXPECT_TRUE(messages.filter(QStringLiteral("variable-width")).isEmpty())
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFontInfo(shown).fixedPitch()) << QFontInfo(shown).family().toStdString();
    EXPECT_EQ(shown.pointSizeF(), 15);
}
