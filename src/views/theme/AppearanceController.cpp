/*
 * Turns two inputs, the stored mode and the desktop's preference, into one application palette.
 * Once started, a change in either leads to apply(), which reads both again and touches the
 * palette only when the resulting kind differs from the one in use.
 */
#include "AppearanceController.h"

#include "ReadableStyle.h"
#include "SharedSettingKeys.h"
#include "TerminalTheme.h"

#include <QApplication>
#include <QPointer>
#include <QToolTip>

ThemePalettes::Kind AppearanceController::paletteFor(std::optional<AppearanceMode> mode,
                                                     DesktopColorScheme::Preference desktop)
{
    switch (mode.value_or(AppearanceMode::Dark)) {
    case AppearanceMode::Dark: return ThemePalettes::Dark;
    case AppearanceMode::Light: return ThemePalettes::Light;
    case AppearanceMode::Claude: return ThemePalettes::Claude;
    case AppearanceMode::System:
        return desktop == DesktopColorScheme::PreferDark ? ThemePalettes::Dark : ThemePalettes::Light;
    }
    return ThemePalettes::Dark;
}

AppearanceController::AppearanceController(DesktopColorScheme* desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop)
{
    // Should this run after `desktop` is destroyed, the guarded pointer makes it answer false.
    TerminalTheme::setSystemAppearanceIsDark(
        [desktop = QPointer<DesktopColorScheme>(desktop)] {
            return desktop && desktop->preference() == DesktopColorScheme::PreferDark;
        });
}

void AppearanceController::start()
{
    if (m_started)
        return;
    m_started = true;
    QApplication::setStyle(new ReadableStyle);
    Settings::shared().observe(QLatin1String(SharedSettingKeys::appearanceMode.name), this, [this] { apply(); });
    connect(m_desktop, &DesktopColorScheme::preferenceChanged, this, &AppearanceController::apply);
    apply();
}

void AppearanceController::apply()
{
    const auto mode = fromRaw<AppearanceMode>(Settings::shared().value(SharedSettingKeys::appearanceMode));
    const ThemePalettes::Kind kind = paletteFor(mode, m_desktop->preference());
    // Going from "dark" to "system" on a dark desktop gives Dark again and stops here. `m_current`
    // starts as Dark, so without `m_applied` a first Dark would never be set.
    if (m_applied && kind == m_current)
        return;
    // Stored before the signal, so a slot calling current() sees the new kind.
    m_current = kind;
    m_applied = true;
    const QPalette palette = ThemePalettes::palette(kind);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    emit paletteApplied(kind);
}
