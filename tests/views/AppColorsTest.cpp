/*
 * Checks the colours the application resolves for a palette against a table of expected values and
 * against the contrast they reach. The helpers at the top blend the translucent card and row fills
 * onto the window and text backgrounds, then take the weakest contrast of a colour over all of
 * them. Later tests cover the secondary texts, the dark mode test and the surfaces, two of which
 * also depend on the shared appearance and terminal settings.
 */
#include "theme/AppColors.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "theme/ColorContrast.h"
#include "theme/FillStyle.h"
#include "theme/ThemePalettes.h"

namespace {
// Alpha is included and comes first, as in "#26ffffff" for the dark border; without it a
// translucent white would equal an opaque one.
std::string hex(const QColor& color)
{
    return color.name(QColor::HexArgb).toStdString();
}

struct PaletteCase {
    AppColors::Name name;
    const char* dark;
    const char* light;
};

// Light values and the fixed dark values of the colour table as 8-bit sRGB.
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

// How much contrast a name keeps on every surface it is drawn on; 0 for borders and shadows, which
// are drawn as they are.
double minimumOf(AppColors::Name name)
{
    switch (name) {
    case AppColors::AppBorder:
    case AppColors::AppShadow:
    case AppColors::AppShadowStrong: return 0;
    case AppColors::AppIconMuted: return ColorContrast::kIcon;
    // A name added later is held to the stricter demands of text unless it gets a case of its own.
    default: return ColorContrast::kText;
    }
}

// The surfaces of `palette`'s appearance: the window and text areas with the cards and rows on them.
QList<QColor> surfacesOf(const QPalette& palette)
{
    const QColor card = FillStyle::color(FillStyle::Quinary, palette);
    const QColor row = FillStyle::color(FillStyle::Quaternary, palette);
    // Blends a translucent fill onto an opaque colour, channel by channel: a white fill with alpha
    // 0.2 over black gives 0.2 in each channel. The result is opaque, so it can serve as the
    // background of the next blend.
    const auto over = [](const QColor& fill, const QColor& below) {
        const qreal alpha = fill.alphaF();
        return QColor::fromRgbF(below.redF() + (fill.redF() - below.redF()) * alpha,
                                below.greenF() + (fill.greenF() - below.greenF()) * alpha,
                                below.blueF() + (fill.blueF() - below.blueF()) * alpha);
    };
    QList<QColor> surfaces;
    for (const QColor& bare : {palette.color(QPalette::Window), palette.color(QPalette::Base)})
        surfaces << bare << over(card, bare) << over(row, over(card, bare));
    return surfaces;
}

double leastContrast(const QColor& colour, const QList<QColor>& surfaces)
{
    // Starts at 21 and can only fall, so the weakest surface decides.
    double least = 21;
    for (const QColor& surface : surfaces)
        least = std::min(least, ColorContrast::ratio(colour, surface));
    return least;
}
}  // namespace

class AppColorsTest : public TempHomeTest {};

// Borders and shadows are the table's values. A text or icon colour is the table's value where that
// reads on every surface of the appearance, cards included; else it is moved just far enough to read,
// keeping its hue.
TEST_F(AppColorsTest, EachNameResolvesToItsDarkOrLightValueMadeReadableWhereItFallsShort)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    const QPalette light = ThemePalettes::palette(ThemePalettes::Light);
    const QPalette claude = ThemePalettes::palette(ThemePalettes::Claude);
    for (const auto& entry : kPalette) {
        SCOPED_TRACE(entry.name);
        // The claude window is light and has no values of its own; a palette nobody set up counts as light.
        const std::pair<const QPalette*, const char*> cases[] = {
            {&dark, entry.dark}, {&light, entry.light}, {&claude, entry.light}};
        for (const auto& [palette, table] : cases) {
            const QColor resolved = AppColors::color(entry.name, *palette);
            const double minimum = minimumOf(entry.name);
            const QColor tableColour(QString::fromLatin1(table));
            // A table colour that already reads everywhere, or that has no minimum, has to come
            // back unchanged to the last digit; only the others may be moved.
            if (minimum == 0 || leastContrast(tableColour, surfacesOf(*palette)) >= minimum) {
                EXPECT_EQ(hex(resolved), table);
                continue;
            }
            EXPECT_GE(leastContrast(resolved, surfacesOf(*palette)), minimum) << hex(resolved);
            // Together with the check above this holds the result in a narrow band, from the
            // minimum to less than 0.2 over it, so going straight to black or white would fail.
            EXPECT_LT(leastContrast(resolved, surfacesOf(*palette)), minimum + 0.2) << "moved no further than needed";
            // The hue of a near grey says little and jumps with rounding, so greys are left out:
            // "#8e8e93" has a saturation of about 0.03.
            if (tableColour.hsvSaturationF() > 0.2)
                EXPECT_NEAR(resolved.hsvHueF(), tableColour.hsvHueF(), 0.03) << hex(resolved) << " keeps the hue of " << table;
        }
        if (minimumOf(entry.name) == 0)
            EXPECT_EQ(hex(AppColors::color(entry.name, QPalette())), entry.light);
    }
    EXPECT_EQ(hex(AppColors::color(AppColors::AppUnifiedSurface, light)), "#fff5f7fa");
}

TEST_F(AppColorsTest, SecondaryAndTertiaryTextsReadOnEveryCardInEveryAppearance)
{
    for (const auto kind : {ThemePalettes::Dark, ThemePalettes::Light, ThemePalettes::Claude}) {
        const QPalette palette = ThemePalettes::palette(kind);
        for (const auto name : {AppColors::AppSecondary, AppColors::AppTertiary}) {
            const QColor colour = AppColors::color(name, palette);
            EXPECT_GE(leastContrast(colour, surfacesOf(palette)), ColorContrast::kText)
                << kind << " " << name << " " << hex(colour);
            // Enough contrast alone would also be met by the full text colour, so these texts must
            // stay below it as well.
            EXPECT_LT(ColorContrast::ratio(colour, palette.color(QPalette::Window)),
                      ColorContrast::ratio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)))
                << "stays quieter than the window's text";
        }
    }
}

TEST_F(AppColorsTest, DarkSystemColoursFollowTheDarkWindow)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    EXPECT_TRUE(AppColors::isDarkMode(dark));
    EXPECT_FALSE(AppColors::isDarkMode(ThemePalettes::palette(ThemePalettes::Light)));
    EXPECT_FALSE(AppColors::isDarkMode(ThemePalettes::palette(ThemePalettes::Claude)));

    EXPECT_EQ(AppColors::color(AppColors::AppUnifiedSurface, dark), dark.color(QPalette::Window));
    // The secondary texts are the window's text, quietened: lighter on a lighter window text.
    QPalette warmer = dark;
    // The window text is given a warm tint, red 255 against blue 208. The secondary text has to
    // inherit it, which a fixed grey would not.
    warmer.setColor(QPalette::WindowText, QColor(0xFF, 0xE8, 0xD0));
    const QColor secondary = AppColors::color(AppColors::AppSecondary, warmer);
    EXPECT_GT(secondary.red(), secondary.blue()) << hex(secondary);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, dark);
    EXPECT_GE(ColorContrast::ratio(AppColors::color(AppColors::AppSecondary, dark), dark.color(QPalette::Window)),
              ColorContrast::ratio(tertiary, dark.color(QPalette::Window)))
        << "secondary text stands out no less than tertiary";
}

TEST_F(AppColorsTest, ThemedSurfaceIsTheClaudeColourEvenInADarkWindow)
{
    const QPalette dark = ThemePalettes::palette(ThemePalettes::Dark);
    const QPalette light = ThemePalettes::palette(ThemePalettes::Light);
    auto& settings = Settings::shared();

    // Before any setting is written, the surface follows the palette alone.
    EXPECT_EQ(AppColors::themedSurface(dark), dark.color(QPalette::Window));
    EXPECT_EQ(hex(AppColors::themedSurface(light)), "#fff5f7fa");

    settings.setValue(SharedSettingKeys::appearanceMode, QStringLiteral("claude"));
    EXPECT_EQ(hex(AppColors::themedSurface(ThemePalettes::palette(ThemePalettes::Claude))),
              "#fff5efe6");

    settings.setValue(SharedSettingKeys::appearanceMode, QStringLiteral("dark"));
    // The appearance is dark now, but the terminal's scheme is claude, and that wins: the same
    // dark palette that gave its window colour above gives the claude colour.
    settings.setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("claude"));
    EXPECT_EQ(hex(AppColors::themedSurface(dark)), "#fff5efe6");
}

TEST_F(AppColorsTest, TheClaudeThemeGivesTheEditorsAWarmSurfaceOfItsOwn)
{
    const QColor claude = ThemePalettes::palette(ThemePalettes::Claude).color(QPalette::Base);
    // The claude theme counts as light elsewhere, so this makes sure its editors do not simply
    // take over the light theme's background.
    EXPECT_NE(claude, ThemePalettes::palette(ThemePalettes::Light).color(QPalette::Base));
    EXPECT_GT(claude.red(), claude.blue()) << "warm, like the theme's window";
    EXPECT_GE(ColorContrast::ratio(ThemePalettes::palette(ThemePalettes::Claude).color(QPalette::Text), claude),
              ColorContrast::kText);
}
