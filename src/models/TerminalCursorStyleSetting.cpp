/*
 * Gives the label for a cursor shape, with one test for Japanese choosing between the two texts of
 * each case.
 */
#include "TerminalCursorStyleSetting.h"

QString displayName(TerminalCursorStyleSetting style, AppLanguage language)
{
    const bool japanese = language == AppLanguage::Ja;
    switch (style) {
    case TerminalCursorStyleSetting::Block:
        return japanese ? QStringLiteral("ブロック") : QStringLiteral("Block");
    case TerminalCursorStyleSetting::Bar:
        return japanese ? QStringLiteral("バー") : QStringLiteral("Bar");
    case TerminalCursorStyleSetting::Underline:
        return japanese ? QStringLiteral("アンダーライン") : QStringLiteral("Underline");
    }
    // Only a value outside the enumeration gets here; its label is empty.
    return QString();
}
