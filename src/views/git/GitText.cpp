/*
 * Trims typed text and makes paths fit on one line, in plain passes over the characters that keep
 * no state.
 */
#include "GitText.h"

namespace GitText {

namespace {

bool isBlank(QChar c)
{
    // The category takes in the no-break and the ideographic space; line breaks are control
    // characters and so do not count.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

}  // namespace

QString trimBlanks(const QString& text)
{
    // "\t fix \n" gives "fix \n", as the line break stops the second loop; a text of blanks only
    // ends with start equal to end and gives an empty string.
    int start = 0;
    int end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString oneLinePath(const QString& path)
{
    QString shown;
    shown.reserve(path.size());
    for (const QChar character : path) {
        // The three named escapes come before the category test, which would turn a line break
        // into \x0a.
        if (character == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (character == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (character == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (character.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(character.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += character;
    }
    return shown;
}

}  // namespace GitText
