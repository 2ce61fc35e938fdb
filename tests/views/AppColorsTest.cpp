#include "theme/AppColors.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "theme/ColorContrast.h"
#include "theme/ThemePalettes.h"

namespace {
std::string hex(const QColor& color)
{
    return color.name(QColor::HexArgb).toStdString();
}

struct PaletteCase {
    AppColors::Name name;
    const char* dark;
    const char* light;
};

// Light values and the fixed dark values as 8-bit sRGB: the colour table's, except where a text or icon
// colour fell short of readable contrast on its surfaces.
const PaletteCase kPalette[] = {
    {AppColors::AppMuted, "#ff8e8e93", "#ff6b6b70"},
    {AppColors::AppSubtle, "#ff8b8b8f", "#ff6c6c70"},
    {AppColors::StatusReady, "#ffffd60a", "#ff8e5f00"},
    {AppColors::StatusRunning, "#ff30d158", "#ff177533"},
    {AppColors::StatusStopped, "#ff8e8e93", "#ff6b6b70"},
    {AppColors::StatusBackground, "#ff409cff", "#ff0969da"},
    {AppColors::AppBorder, "#26ffffff", "#ffc8c8cd"},
    {AppColors::AppIconMuted, "#66ffffff", "#ff86868b"},
    {AppColors::AppShadow, "#40000000", "#12000000"},
    {AppColors::AppShadowStrong, "#66000000", "#1f000000"},
};
}  // namespace

class AppColorsTest : public TempHomeTest {};

TEST_F(AppColorsTest, EachNameResolvesToItsDarkOrLightValue)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    const QPalette light = ThemePalettes::palette(ThemePalettes::Light);
    const QPalette claude = ThemePalettes::palette(ThemePalettes::Claude);
    for (const auto& entry : kPalette) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(hex(AppColors::color(entry.name, dark)), entry.dark);
        EXPECT_EQ(hex(AppColors::color(entry.name, light)), entry.light);
        // The claude window is light and has no palette values of its own.
        EXPECT_EQ(hex(AppColors::color(entry.name, claude)), entry.light);
        // A palette nobody set up counts as light.
        EXPECT_EQ(hex(AppColors::color(entry.name, QPalette())), entry.light);
    }
    EXPECT_EQ(hex(AppColors::color(AppColors::AppSecondary, light)), "#ff636366");
    EXPECT_EQ(hex(AppColors::color(AppColors::AppTertiary, light)), "#ff6b6b6e");
    EXPECT_EQ(hex(AppColors::color(AppColors::AppUnifiedSurface, light)), "#fff5f7fa");
}

TEST_F(AppColorsTest, DarkSystemColoursFollowTheDarkWindow)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    EXPECT_TRUE(AppColors::isDarkMode(dark));
    EXPECT_FALSE(AppColors::isDarkMode(ThemePalettes::palette(ThemePalettes::Light)));
    EXPECT_FALSE(AppColors::isDarkMode(ThemePalettes::palette(ThemePalettes::Claude)));

    EXPECT_EQ(AppColors::color(AppColors::AppUnifiedSurface, dark), dark.color(QPalette::Window));
    const QColor secondary = AppColors::color(AppColors::AppSecondary, dark);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, dark);
    EXPECT_EQ(secondary.rgb(), dark.color(QPalette::WindowText).rgb());
    EXPECT_GT(secondary.alphaF(), tertiary.alphaF()) << "secondary text stands out more than tertiary";
}

TEST_F(AppColorsTest, ThemedSurfaceIsTheClaudeColourEvenInADarkWindow)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    const QPalette light = ThemePalettes::palette(ThemePalettes::Light);
    auto& settings = Settings::shared();

    EXPECT_EQ(AppColors::themedSurface(dark), dark.color(QPalette::Window));
    EXPECT_EQ(hex(AppColors::themedSurface(light)), "#fff5f7fa");

    settings.setValue(SharedSettingKeys::appearanceMode, QStringLiteral("claude"));
    EXPECT_EQ(hex(AppColors::themedSurface(ThemePalettes::palette(ThemePalettes::Claude))),
              "#fff5efe6");

    settings.setValue(SharedSettingKeys::appearanceMode, QStringLiteral("dark"));
    settings.setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("claude"));
    EXPECT_EQ(hex(AppColors::themedSurface(dark)), "#fff5efe6");
}

TEST_F(AppColorsTest, TheClaudeThemeGivesTheEditorsAWarmSurfaceOfItsOwn)
{
    const QColor claude = ThemePalettes::palette(ThemePalettes::Claude).color(QPalette::Base);
    EXPECT_NE(claude, ThemePalettes::palette(ThemePalettes::Light).color(QPalette::Base));
    EXPECT_GT(claude.red(), claude.blue()) << "warm, like the theme's window";
    EXPECT_GE(ColorContrast::ratio(ThemePalettes::palette(ThemePalettes::Claude).color(QPalette::Text), claude),
              ColorContrast::kText);
}
