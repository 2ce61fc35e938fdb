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

QColor darkValue(AppColors::Name name, const QPalette& palette)
{
    switch (name) {
    case AppColors::AppSecondary: return withAlpha(palette.color(QPalette::WindowText), 0.55);
    case AppColors::AppTertiary: return withAlpha(palette.color(QPalette::WindowText), 0.25);
    case AppColors::AppMuted: return srgb(0.557, 0.557, 0.576);
    case AppColors::AppSubtle: return srgb(0.388, 0.388, 0.400);
    case AppColors::StatusReady: return srgb(1.000, 0.839, 0.039);
    case AppColors::StatusRunning: return srgb(0.188, 0.820, 0.345);
    case AppColors::StatusStopped: return srgb(0.388, 0.388, 0.400);
    case AppColors::StatusBackground: return srgb(0.039, 0.518, 1.000);
    case AppColors::AppBorder: return srgb(1, 1, 1, 0.15);
    case AppColors::AppIconMuted: return srgb(1, 1, 1, 0.30);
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
    case AppColors::AppTertiary: return srgb(0.459, 0.459, 0.471);
    case AppColors::AppMuted: return srgb(0.420, 0.420, 0.439);
    case AppColors::AppSubtle: return srgb(0.518, 0.518, 0.537);
    case AppColors::StatusReady: return srgb(0.604, 0.404, 0.000);
    case AppColors::StatusRunning: return srgb(0.102, 0.498, 0.216);
    case AppColors::StatusStopped: return srgb(0.557, 0.557, 0.576);
    case AppColors::StatusBackground: return srgb(0.035, 0.412, 0.855);
    case AppColors::AppBorder: return srgb(0.784, 0.784, 0.804);
    case AppColors::AppIconMuted: return srgb(0.573, 0.573, 0.592);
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
