#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

class QWidget;

// The app's named colours. Each has a dark and a light value; which one a widget gets follows the
// palette it is drawn with, so views never ask which appearance is on.
class AppColors {
public:
    enum Name {
        AppSecondary,
        AppTertiary,
        AppMuted,
        AppSubtle,
        StatusReady,
        StatusRunning,
        StatusStopped,
        StatusBackground,
        AppBorder,
        AppIconMuted,
        AppShadow,
        AppShadowStrong,
        AppUnifiedSurface,
    };

    // The colour as drawn with `palette`.
    static QColor color(Name name, const QPalette& palette);
    // The colour as drawn in `widget`.
    static QColor color(Name name, const QWidget* widget);

    // `colour`, an accent of a view's own (a status orange, the skill purple, the highlight), made to
    // reach `minimum` on every surface `palette`'s appearance draws on and on each of `fills` (the
    // translucent tint of a selected row) laid over them; unchanged where it already does.
    static QColor readable(const QColor& colour, const QPalette& palette, double minimum,
                           const QList<QColor>& fills = {});
    // Whether `palette` is a dark one: its window colour is dark. A palette nobody set up (Qt's
    // default) is light.
    static bool isDarkMode(const QPalette& palette);

    // The window surface: the claude colour while the claude theme is on
    // (AppearanceSettings::isClaudeTheme(), also in a dark window), else the unified surface of `palette`.
    static QColor themedSurface(const QPalette& palette);
};
