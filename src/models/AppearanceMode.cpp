/*
 * Picks the label of an appearance mode, treating every language other than Japanese as English.
 */
#include "AppearanceMode.h"

QString displayName(AppearanceMode mode, AppLanguage language)
{
    const bool japanese = language == AppLanguage::Ja;
    switch (mode) {
    case AppearanceMode::Dark:
        return japanese ? QStringLiteral("ダーク") : QStringLiteral("Dark");
    case AppearanceMode::Light:
        return japanese ? QStringLiteral("ライト") : QStringLiteral("Light");
    case AppearanceMode::Claude:
        return QStringLiteral("Claude");
    case AppearanceMode::System:
        return japanese ? QStringLiteral("システム") : QStringLiteral("System");
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about an unhandled mode.
    return QString();
}
