/*
 * Maps each colour scheme to its pair of background and text colour, held as constants in a
 * switch.
 */
#include "TerminalColorScheme.h"

TerminalTheme theme(TerminalColorScheme scheme)
{
    switch (scheme) {
    case TerminalColorScheme::Default:
        return TerminalTheme::defaultDark();
    case TerminalColorScheme::Claude:
        // Background first, then text, as fractions of full intensity: 0.961 is about 245 / 255.
        return {{0.961, 0.937, 0.902}, {0.231, 0.196, 0.149}};
    case TerminalColorScheme::SolarizedDark:
        return {{0.0, 0.169, 0.212}, {0.514, 0.58, 0.588}};
    case TerminalColorScheme::SolarizedLight:
        return {{0.992, 0.965, 0.89}, {0.396, 0.482, 0.514}};
    case TerminalColorScheme::Monokai:
        return {{0.153, 0.157, 0.133}, {0.973, 0.973, 0.949}};
    case TerminalColorScheme::Nord:
        return {{0.18, 0.204, 0.251}, {0.847, 0.871, 0.914}};
    case TerminalColorScheme::DraculaPro:
        return {{0.157, 0.165, 0.212}, {0.945, 0.945, 0.945}};
    }
    // Reached only by a value outside the enumeration.
    return TerminalTheme::defaultDark();
}
