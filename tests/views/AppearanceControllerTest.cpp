/*
 * Checks how the stored appearance mode and the desktop's colour preference together pick one
 * palette, first as a plain table over paletteFor(), then through a started controller. The live
 * tests write the shared setting or change a fake desktop portal, then read the result from the
 * application's palette, the controller and the terminal theme. The application palette and style
 * outlive a single test, so the fixture puts a default palette back afterwards.
 */
#include "FakeDesktopPortal.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalTheme.h"
#include "theme/AppearanceController.h"

#include <QApplication>
#include <QDir>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>

namespace {
// The Window colour stands for the whole palette in the comparisons below, so it can tell two
// kinds apart only while their Window colours differ.
QColor windowColour(ThemePalettes::Kind kind)
{
    return ThemePalettes::palette(kind).color(QPalette::Window);
}
}  // namespace

class AppearanceControllerTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        QApplication::setPalette(QPalette());
        TempHomeTest::TearDown();
    }
};

TEST_F(AppearanceControllerTest, ModeAndDesktopPreferenceGiveThePalette)
{
    using P = DesktopColorScheme::Preference;
    const P preferences[] = {DesktopColorScheme::NoPreference, DesktopColorScheme::PreferDark,
                             DesktopColorScheme::PreferLight};
    struct Case {
        std::optional<AppearanceMode> mode;
        // The order must match preferences[] above, because the loop pairs expected[i] with
        // preferences[i].
        ThemePalettes::Kind none, dark, light;  // for each desktop preference
    };
    // Only System looks at the desktop. Without a preference it gives Light, whereas a missing
    // mode gives Dark whatever the desktop says.
    const Case cases[] = {
        {AppearanceMode::Dark, ThemePalettes::Dark, ThemePalettes::Dark, ThemePalettes::Dark},
        {AppearanceMode::Light, ThemePalettes::Light, ThemePalettes::Light, ThemePalettes::Light},
        {AppearanceMode::Claude, ThemePalettes::Claude, ThemePalettes::Claude, ThemePalettes::Claude},
        {AppearanceMode::System, ThemePalettes::Light, ThemePalettes::Dark, ThemePalettes::Light},
        {std::nullopt, ThemePalettes::Dark, ThemePalettes::Dark, ThemePalettes::Dark},
    };
    for (const auto& entry : cases) {
        const ThemePalettes::Kind expected[] = {entry.none, entry.dark, entry.light};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(AppearanceController::paletteFor(entry.mode, preferences[i]), expected[i])
                << (entry.mode ? toRaw(*entry.mode).toStdString() : "no mode") << " / preference " << i;
    }
}

TEST_F(AppearanceControllerTest, AppliesFusionAndFollowsTheSetting)
{
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("light"));
    // No connection of this name was opened, so the desktop can give no answer and the setting
    // alone decides.
    DesktopColorScheme desktop(QDBusConnection(QStringLiteral("not-connected")));
    AppearanceController controller(&desktop);
    // The spy exists before start() so that the first palette is counted too.
    QSignalSpy applied(&controller, &AppearanceController::paletteApplied);
    controller.start();
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowColour(ThemePalettes::Light));

    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("claude"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowColour(ThemePalettes::Claude));
    // The match is case-sensitive: the capital C names no mode, which gives Dark as in the nullopt
    // row of the table.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("Claude"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowColour(ThemePalettes::Dark))
        << "a text naming no mode is dark";
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("dark"));
    // The three are light, claude and the dark of the unknown text; "dark" then resolves to the
    // palette already in place.
    EXPECT_EQ(applied.count(), 3) << "a mode that keeps the palette applies nothing again";
}

TEST_F(AppearanceControllerTest, SystemModeFollowsTheDesktop)
{
    FakeDesktopPortal portal;
    QString error;
    ASSERT_TRUE(portal.start(QDir::tempPath(), true, &error)) << error.toStdString();
    portal.setColorScheme(1);

    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("system"));
    DesktopColorScheme desktop(portal.connection(QStringLiteral("app")));
    AppearanceController controller(&desktop);
    QSignalSpy applied(&controller, &AppearanceController::paletteApplied);
    controller.start();
    EXPECT_EQ(controller.current(), ThemePalettes::Light) << "light until the desktop has answered";

    // wait() needs a signal that arrives while it runs, so the light palette applied during
    // start() cannot satisfy it.
    ASSERT_TRUE(applied.wait());
    EXPECT_EQ(controller.current(), ThemePalettes::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowColour(ThemePalettes::Dark));
    EXPECT_EQ(TerminalTheme::current(), TerminalTheme::defaultDark());

    // With 0 announced, System falls back to Light, and the terminal theme changes along with the
    // widgets.
    portal.announceColorScheme(0);
    ASSERT_TRUE(applied.wait());
    EXPECT_EQ(controller.current(), ThemePalettes::Light);
    EXPECT_EQ(TerminalTheme::current(), TerminalTheme::defaultLight());
}
