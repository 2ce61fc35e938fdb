#pragma once

#include "AppearanceMode.h"
#include "DesktopColorScheme.h"
#include "ThemePalettes.h"

#include <QObject>

#include <optional>

// Keeps the application's look in step with the "appearanceMode" setting: the Fusion style with the
// palette the mode asks for, and, in the "system" mode, the one the desktop prefers.
class AppearanceController : public QObject {
    Q_OBJECT
public:
    // Mode (stored text parsed; a text naming no mode counts as none) and desktop preference to the
    // palette: dark for "dark" and for no mode, light for "light", the claude palette for "claude",
    // and for "system" dark when the desktop prefers dark, else light.
    static ThemePalettes::Kind paletteFor(std::optional<AppearanceMode> mode, DesktopColorScheme::Preference desktop);

    // Uses `desktop` for the "system" mode; also lets the terminal theme know whether the desktop is
    // dark.
    explicit AppearanceController(DesktopColorScheme* desktop, QObject* parent = nullptr);

    // Applies the style and the palette now, and again whenever the mode or the desktop's preference
    // changes the palette to use.
    void start();

    ThemePalettes::Kind current() const { return m_current; }

signals:
    // The application now draws with `kind`; terminals that follow the appearance re-colour here.
    void paletteApplied(ThemePalettes::Kind kind);

private:
    void apply();

    DesktopColorScheme* m_desktop;
    ThemePalettes::Kind m_current = ThemePalettes::Dark;
    bool m_started = false;
    bool m_applied = false;
};
