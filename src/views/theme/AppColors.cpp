#include "AppColors.h"

#include "AppearanceSettings.h"

#include <QWidget>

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

// Every text colour keeps at least 4.5:1 contrast against the window, the base and the themed surface
// of its appearance, the muted icon colour 3:1; where the colour table's value fell short it is made
// just dark (light appearance) or light (dark appearance) enough.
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
}  // namespace

QColor AppColors::color(Name name, const QPalette& palette)
{
    return isDarkMode(palette) ? darkValue(name, palette) : lightValue(name);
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
