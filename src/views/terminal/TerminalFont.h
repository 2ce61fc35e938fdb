#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The fixed-pitch font the session terminals draw in. A proportional face breaks the emulator's
// cell grid, so a terminal is never handed one while any fixed-pitch family is installed.
class TerminalFont {
public:
    // The desktop's fixed-width font at `points`; where the platform names a proportional one, the
    // first family in fallbackOrder() that really draws fixed-pitch.
    static QFont monospaced(double points);

    // The order in which the families the font database calls fixed-pitch are tried: well-known
    // monospaced ones first, then the rest as listed. Generic names such as "Monospace" are listed as
    // fixed-pitch whatever the font configuration maps them to, so each is still checked when drawn.
    static QStringList fallbackOrder(const QStringList& fixedPitchFamilies);

    // The emulator asks for the generic "Monospace" family while it is being built, before it can be
    // given a font; where the font configuration maps that name to a proportional face, it is made to
    // stand for the family of monospaced() instead. Checked once per run.
    static void makeGenericFamilyFixedPitch();
};
