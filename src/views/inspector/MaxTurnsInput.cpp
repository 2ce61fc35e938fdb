/*
 * Converts between field text and an optional int, with blank text and no limit standing for each
 * other.
 */
#include "MaxTurnsInput.h"

MaxTurnsInput::Reading MaxTurnsInput::read(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {true, std::nullopt};
    bool ok = false;
    // Text beyond the range of int fails here too, while zero and negative numbers pass.
    const int limit = locale.toInt(trimmed, &ok);
    if (!ok)
        return {};
    return {true, limit};
}

QString MaxTurnsInput::text(const std::optional<int>& limit, const QLocale& locale)
{
    return limit ? locale.toString(*limit) : QString();
}
