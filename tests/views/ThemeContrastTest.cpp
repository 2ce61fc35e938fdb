/*
 * Computes the contrast ratio of each listed text and icon colour against the surfaces it is drawn
 * on, for the dark, light and Claude appearances. The tables hold functions from a palette to a
 * colour instead of finished colours, so the same rows serve all three appearances. Translucent
 * card and row fills are first blended with what lies below them, because the ratio has to be
 * taken against the colour that is seen. To cover a new colour or surface, add a row to its table;
 * the loops need no change.
 */
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "terminal/TerminalThemeColor.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/FillStyle.h"
#include "theme/ThemePalettes.h"

#include <QPalette>

#include <functional>

namespace {

using ColourOf = std::function<QColor(const QPalette&)>;

// Pairs a colour with the name that a failure message prints. The colour is worked out only when a
// palette is passed in.
struct NamedColour {
    const char* name;
    ColourOf colour;
};

// Returns a function because the tables are filled before main() runs, when no appearance has been
// chosen. The role is captured by value, so the function stays valid after this call.
ColourOf role(QPalette::ColorRole colourRole)
{
    return [colourRole](const QPalette& palette) { return palette.color(colourRole); };
}

ColourOf named(AppColors::Name name)
{
    return [name](const QPalette& palette) { return AppColors::color(name, palette); };
}

// One appearance in its two forms: the kind selects the palette and the mode is the text stored in
// the settings. Both must mean the same appearance, or colours from the palette would be compared
// with colours from another mode.
struct Appearance {
    ThemePalettes::Kind kind;
    const char* mode;
};

const Appearance kAppearances[] = {
    {ThemePalettes::Dark, "dark"},
    {ThemePalettes::Light, "light"},
    {ThemePalettes::Claude, "claude"},
};

// `level`'s fill laid over `surface`, as a card or a row on it is drawn.
ColourOf under(FillStyle::Level level, ColourOf surface)
{
    // The surface is captured by value, so calls can be nested. For a row on a card the inner call
    // first lays the card over the window, and the outer one then lays the row over that result.
    return [level, surface](const QPalette& palette) {
        const QColor fill = FillStyle::color(level, palette);
        const QColor below = surface(palette);
        const qreal alpha = fill.alphaF();
        // Each channel moves from the lower colour towards the fill by the fill's alpha: 0.2
        // below, 1.0 on top and alpha 0.1 give 0.2 + 0.8 * 0.1 = 0.28. The result is opaque, so it
        // can serve as the surface for a further fill.
        return QColor::fromRgbF(below.redF() + (fill.redF() - below.redF()) * alpha,
                                below.greenF() + (fill.greenF() - below.greenF()) * alpha,
                                below.blueF() + (fill.blueF() - below.blueF()) * alpha);
    };
}

// What the views draw text and icons on: the window, text fields and lists, the sidebar, tab strip
// and top bar, and the terminal that empty panes stand in for.
const NamedColour kSurfaces[] = {
    {"window", role(QPalette::Window)},
    {"base", role(QPalette::Base)},
    {"alternate base", role(QPalette::AlternateBase)},
    {"themed surface", &AppColors::themedSurface},
    {"terminal background", [](const QPalette&) { return TerminalThemeColor::background(); }},
};

// The inspector's cards with the rows on them, on the surfaces they lie on.
const NamedColour kCardSurfaces[] = {
    {"card on the window", under(FillStyle::Quinary, role(QPalette::Window))},
    {"row on a card", under(FillStyle::Quaternary, under(FillStyle::Quinary, role(QPalette::Window)))},
    {"card on the themed surface", under(FillStyle::Quinary, &AppColors::themedSurface)},
    {"row on a card on the themed surface",
     under(FillStyle::Quaternary, under(FillStyle::Quinary, &AppColors::themedSurface))},
    {"card on a text area", under(FillStyle::Quinary, role(QPalette::Base))},
};

struct Foreground {
    const char* name;
    ColourOf colour;
    // The lowest ratio accepted, which is kText for texts and kIcon for colours used on symbols.
    double minimum;
    // Whether it is drawn on cards too.
    bool onCards = true;
};

// Rows that leave out the last field are checked on cards too. Only the accent sets it to false,
// so it is measured on the plain surfaces alone.
const Foreground kForegrounds[] = {
    {"window text", role(QPalette::WindowText), ColorContrast::kText},
    {"text", role(QPalette::Text), ColorContrast::kText},
    {"placeholder text", role(QPalette::PlaceholderText), ColorContrast::kText},
    {"link", role(QPalette::Link), ColorContrast::kText},
    {"visited link", role(QPalette::LinkVisited), ColorContrast::kText},
    {"secondary", named(AppColors::AppSecondary), ColorContrast::kText},
    {"tertiary", named(AppColors::AppTertiary), ColorContrast::kText},
    {"muted", named(AppColors::AppMuted), ColorContrast::kText},
    {"subtle", named(AppColors::AppSubtle), ColorContrast::kText},
    {"status ready", named(AppColors::StatusReady), ColorContrast::kText},
    {"status running", named(AppColors::StatusRunning), ColorContrast::kText},
    {"status stopped", named(AppColors::StatusStopped), ColorContrast::kText},
    {"status background", named(AppColors::StatusBackground), ColorContrast::kText},
    {"muted icon", named(AppColors::AppIconMuted), ColorContrast::kIcon},
    // The sort switch while on and the chat tab's symbol.
    {"accent", role(QPalette::Highlight), ColorContrast::kIcon, false},
};

// Texts drawn on a background of their own rather than on a surface.
struct RolePair {
    // Both roles are read from the same palette, so each text is measured only against the
    // background it belongs to.
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    const char* name;
};

const RolePair kRolePairs[] = {
    {QPalette::ButtonText, QPalette::Button, "button text on button"},
    {QPalette::HighlightedText, QPalette::Highlight, "selected text on selection"},
    {QPalette::ToolTipText, QPalette::ToolTipBase, "tool tip text on tool tip"},
};

}  // namespace

// Adds nothing of its own, but the base class gives the tests a temporary home, as they write
// settings.
class ThemeContrastTest : public TempHomeTest {};

TEST_F(ThemeContrastTest, EveryTextAndIconIsReadableOnEverySurfaceOfEachAppearance)
{
    for (const Appearance& appearance : kAppearances) {
        // Stored before any colour is read: the terminal background ignores the palette passed to
        // it, so it can follow the appearance only through the settings.
        Settings::shared().setValue(SharedSettingKeys::appearanceMode, QString::fromLatin1(appearance.mode));
        const QPalette palette = ThemePalettes::palette(appearance.kind);
        for (const NamedColour& surface : kSurfaces) {
            const QColor background = surface.colour(palette);
            for (const Foreground& foreground : kForegrounds) {
                const QColor colour = foreground.colour(palette);
                // EXPECT lets the loops go on after a failure, so one run lists every pair that
                // falls short. The foreground is printed with its alpha, which the plain name
                // would leave out.
                EXPECT_GE(ColorContrast::ratio(colour, background), foreground.minimum)
                    << appearance.mode << ": " << foreground.name << " " << colour.name(QColor::HexArgb).toStdString()
                    << " on " << surface.name << " " << background.name().toStdString();
            }
        }
        // The same check on the blended card colours, which can be closer to a text's colour than
        // the bare surface is.
        for (const NamedColour& surface : kCardSurfaces) {
            const QColor background = surface.colour(palette);
            for (const Foreground& foreground : kForegrounds) {
                const QColor colour = foreground.colour(palette);
                if (foreground.onCards)
                    EXPECT_GE(ColorContrast::ratio(colour, background), foreground.minimum)
                        << appearance.mode << ": " << foreground.name << " " << colour.name(QColor::HexArgb).toStdString()
                        << " on " << surface.name << " " << background.name().toStdString();
            }
        }
    }
}

TEST_F(ThemeContrastTest, TextsOnTheirOwnBackgroundsAreReadableInEachAppearance)
{
    for (const Appearance& appearance : kAppearances) {
        // No mode is stored here, since both colours of a pair come straight from the palette.
        const QPalette palette = ThemePalettes::palette(appearance.kind);
        for (const RolePair& pair : kRolePairs) {
            const QColor text = palette.color(pair.text);
            const QColor background = palette.color(pair.background);
            EXPECT_GE(ColorContrast::ratio(text, background), ColorContrast::kText)
                << appearance.mode << ": " << pair.name << " " << text.name().toStdString() << " on "
                << background.name().toStdString();
        }
    }
}
