/*
 * Checks that a stored terminal font size gives a positive, finite size to use and a whole number
 * to show, even when the stored value is absurd. The first test hands numbers straight to
 * TerminalFontSize; the second writes text into the settings file and reads it back through
 * Settings.
 */
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalFontSize.h"

#include <QSettings>

#include <cmath>
#include <limits>

class TerminalFontSizeTest : public TempHomeTest {};

TEST_F(TerminalFontSizeTest, StoredFontSizesGiveAUsableSizeAndAWholeNumberToShow)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The two results have separate rules: 256.5 is over the limit and falls back to 13 for use,
    // but is still shown as 256. Showing cuts toward zero, so -2.5 becomes -2.
    const struct {
        double stored;
        double usable;
        qint64 shown;
    } cases[] = {
        {13.0, 13.0, 13},
        {13.7, 13.7, 13},
        {9.0, 9.0, 9},
        {30.0, 30.0, 30},
        {256.0, 256.0, 256},
        {256.5, 13.0, 256},
        {0.0, 13.0, 0},
        {-2.5, 13.0, -2},
        {1e18, 13.0, 1000000000000000000},
        // Past what a 64-bit integer holds, or no number at all: the default, never a failed conversion.
        {9.3e18, 13.0, 13},
        {-9.3e18, 13.0, 13},
        {1e300, 13.0, 13},
        {infinity, 13.0, 13},
        {-infinity, 13.0, 13},
        {nan, 13.0, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TerminalFontSize::usable(c.stored), c.usable);
        EXPECT_EQ(TerminalFontSize::shownPoints(c.stored), c.shown);
    }
}

TEST_F(TerminalFontSizeTest, AHandEditedSettingsFileCannotMakeTheFontSizeUnusable)
{
    const struct {
        const char* written;
        qint64 shown;
    } cases[] = {{"nan", 13}, {"inf", 13}, {"1e400", 13}, {"large", 13}, {"15.9", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        {
            // QSettings writes its changes out when destroyed, so this scope must close before the
            // shared settings are reset.
            QSettings file(Settings::shared().filePath(), QSettings::IniFormat);
            file.setValue(QLatin1String(SharedSettingKeys::terminalFontSize.name), QString::fromLatin1(c.written));
        }
        // Without this, the shared object could go on answering from values read earlier.
        Settings::resetShared();
        const double stored = Settings::shared().value(SharedSettingKeys::terminalFontSize);
        EXPECT_TRUE(std::isfinite(TerminalFontSize::usable(stored)));
        EXPECT_GT(TerminalFontSize::usable(stored), 0.0);
        EXPECT_EQ(TerminalFontSize::shownPoints(stored), c.shown);
    }
}
