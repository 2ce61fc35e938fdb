#include "AppColors.h"

#include "AppearanceSettings.h"
#include "ColorContrast.h"
#include "TextSurfaces.h"

#include <QWidget>

#include <map>
#include <tuple>

namespace {
QColor srgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(red, green, blue, alpha);
}

// The dark values that are "system" colours come from the palette itself, so they match the
// window they are drawn in.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The colour table's values. A text colour (or the muted icon colour) that falls short on one of the
// appearance's surfaces is made to read there (`TextSurfaces`).
QColor darkValue(AppColors::Name name, const QPalette& palette)
{
    switch (name) {
    case AppColors::AppSecondary: return withAlpha(palette.color(QPalette::WindowText), 0.55);
    case AppColors::AppTertiary: return withAlpha(palette.color(QPalette::WindowText), 0.53);
    case AppColors::AppMuted: return srgb(0.557, 0.557, 0.576);
    case AppColors::AppSubtle: return srgb(0.545, 0.545, 0.561);
    case AppColors::StatusReady: return srgb(1.000, 0.839, 0.039);
    case AppColors::StatusRunning: return srgb(0.188, 0.820, 0.345);
    case AppColors::StatusStopped: return srgb(0.557, 0.557, 0.576);
    case AppColors::StatusBackground: return srgb(0.251, 0.612, 1.000);
    case AppColors::AppBorder: return srgb(1, 1, 1, 0.15);
    case AppColors::AppIconMuted: return srgb(1, 1, 1, 0.40);
    case AppColors::AppShadow: return srgb(0, 0, 0, 0.25);
    case AppColors::AppShadowStrong: return srgb(0, 0, 0, 0.40);
    case AppColors::AppUnifiedSurface: return palette.color(QPalette::Window);
    }
    return {};
}

QColor lightValue(AppColors::Name name)
{
    switch (name) {
    case AppColors::AppSecondary: return srgb(0.388, 0.388, 0.400);
    case AppColors::AppTertiary: return srgb(0.420, 0.420, 0.431);
    case AppColors::AppMuted: return srgb(0.420, 0.420, 0.439);
    case AppColors::AppSubtle: return srgb(0.424, 0.424, 0.439);
    case AppColors::StatusReady: return srgb(0.557, 0.373, 0.000);
    case AppColors::StatusRunning: return srgb(0.090, 0.459, 0.200);
    case AppColors::StatusStopped: return srgb(0.420, 0.420, 0.439);
    case AppColors::StatusBackground: return srgb(0.035, 0.412, 0.855);
    case AppColors::AppBorder: return srgb(0.784, 0.784, 0.804);
    case AppColors::AppIconMuted: return srgb(0.525, 0.525, 0.545);
    case AppColors::AppShadow: return srgb(0, 0, 0, 0.07);
    case AppColors::AppShadowStrong: return srgb(0, 0, 0, 0.12);
    case AppColors::AppUnifiedSurface: return srgb(0.961, 0.969, 0.980);
    }
    return {};
}
// What the views draw text on in `palette`'s appearance: the palette's own surfaces and the themed
// surface, with the cards on them. A themed surface on the other side of light and dark from the window
// is left out: no single colour reads on both, and the window's own texts follow the window.
QList<QColor> textSurfaces(const QPalette& palette)
{
    QList<QColor> surfaces = TextSurfaces::of(palette);
    if (const QColor themed = AppColors::themedSurface(palette); (themed.lightnessF() < 0.5) == AppColors::isDarkMode(palette))
        surfaces << TextSurfaces::withCards({themed}, palette);
    return surfaces;
}

// How much contrast a name's colour keeps on every surface, or 0 for the colours that are not drawn
// as text or icons (borders, shadows and the surface itself).
double minimumContrast(AppColors::Name name)
{
    switch (name) {
    case AppColors::AppIconMuted: return ColorContrast::kIcon;
    case AppColors::AppBorder:
    case AppColors::AppShadow:
    case AppColors::AppShadowStrong:
    case AppColors::AppUnifiedSurface: return 0;
    default: return ColorContrast::kText;
    }
}

}  // namespace

QColor AppColors::color(Name name, const QPalette& palette)
{
    const QColor value = isDarkMode(palette) ? darkValue(name, palette) : lightValue(name);
    const double minimum = minimumContrast(name);
    if (minimum <= 0)
        return value;
    // Asked at every paint: the mended colour is kept for the colours it was worked out from.
    // The value itself is part of the key: it follows the palette's current colour group (a disabled or
    // inactive widget), which the active colours below do not tell apart.
    using Key = std::tuple<int, QRgb, QRgb, QRgb, QRgb, QRgb, QRgb>;
    thread_local std::map<Key, QColor> mended;
    const Key key {name, value.rgba(),
                   palette.color(QPalette::Active, QPalette::WindowText).rgba(),
                   palette.color(QPalette::Active, QPalette::Window).rgba(),
                   palette.color(QPalette::Active, QPalette::Base).rgba(),
                   palette.color(QPalette::Active, QPalette::AlternateBase).rgba(),
                   themedSurface(palette).rgba()};
    auto found = mended.find(key);
    if (found == mended.end())
        found = mended.emplace(key, TextSurfaces::readableOnAll(value, textSurfaces(palette), minimum)).first;
    return found->second;
}

QColor AppColors::readable(const QColor& colour, const QPalette& palette, double minimum, const QList<QColor>& fills)
{
    const QList<QColor> bare = textSurfaces(palette);
    QList<QColor> surfaces = bare;
    for (const QColor& fill : fills) {
        for (const QColor& surface : bare)
            surfaces << ColorContrast::drawnOver(fill, surface);
    }
    return TextSurfaces::readableOnAll(colour, surfaces, minimum);
}

QColor AppColors::color(Name name, const QWidget* widget)
{
    return color(name, widget->palette());
}

bool AppColors::isDarkMode(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QColor AppColors::themedSurface(const QPalette& palette)
{
    if (AppearanceSettings::isClaudeTheme())
        return srgb(0.961, 0.937, 0.902);
    return color(AppUnifiedSurface, palette);
}
