/*
 * Counts how often TerminalRetheming runs its callback as settings change. The run is put off to
 * the next turn of the event loop, so each step writes a setting, processes events and then reads
 * the count.
 */
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "theme/AppearanceController.h"
#include "theme/DesktopColorScheme.h"
#include "theme/TerminalRetheming.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>

class TerminalRethemingTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        // The palette belongs to the application, which outlives the test, so one left in place
        // would carry over into the next test.
        QApplication::setPalette(QPalette());
        TempHomeTest::TearDown();
    }
};

TEST_F(TerminalRethemingTest, AppearanceChangesReColourOnceAndTheStartDoesNot)
{
    // No connection of this name was opened, so the test does not depend on the desktop's own
    // colour scheme.
    DesktopColorScheme desktop(QDBusConnection(QStringLiteral("not-connected")));
    AppearanceController appearance(&desktop);
    appearance.start();
    int rethemes = 0;
    TerminalRetheming retheming(&appearance, [&rethemes] { ++rethemes; });
    QCoreApplication::processEvents();
    EXPECT_EQ(rethemes, 0);

    // The mode changes the palette as well: one re-colouring for both.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("light"));
    EXPECT_EQ(rethemes, 0) << "on the next turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(rethemes, 1);

    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("solarized"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rethemes, 2);

    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rethemes, 2);
}
