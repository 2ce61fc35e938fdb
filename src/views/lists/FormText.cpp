/*
 * Trims spaces and tabs by moving two indexes inwards from the ends; a text of nothing but blanks
 * gives an empty string.
 */
#include "lists/FormText.h"

QString FormText::withoutSurroundingSpacesAndTabs(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    int begin = 0;
    int end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
