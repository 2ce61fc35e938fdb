#include "ShellCommandLine.h"

#include <QRegularExpression>

namespace ShellCommandLine {

namespace {

bool isBlank(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t') || character == QLatin1Char('\n')
        || character == QLatin1Char('\r');
}

bool escapableInDoubleQuotes(QChar character)
{
    return character == QLatin1Char('\\') || character == QLatin1Char('"') || character == QLatin1Char('$')
        || character == QLatin1Char('`');
}

}  // namespace

bool isEnvironmentReference(const QString& argument)
{
    static const QRegularExpression reference(QStringLiteral("^\\$[A-Za-z_][A-Za-z0-9_]*$"));
    return reference.match(argument).hasMatch();
}

QString quoteWord(const QString& word)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : word) {
        // fish keeps a backslash before a backquote in double quotes, so the backquote gets single
        // quotes of its own, which every shell joins to the word around it.
        if (character == QLatin1Char('`')) {
            quoted += QStringLiteral("\"'`'\"");
            continue;
        }
        if (escapableInDoubleQuotes(character))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QStringList splitFlags(const QString& flags)
{
    QStringList words;
    QString word;
    // A quoted empty text ('' or "") is a word of its own, though it adds no character.
    bool inWord = false;
    enum class Quote { None, Single, Double };
    Quote quote = Quote::None;
    for (int index = 0; index < flags.size(); ++index) {
        const QChar character = flags.at(index);
        const bool hasNext = index + 1 < flags.size();
        switch (quote) {
        case Quote::Single:
            if (character == QLatin1Char('\''))
                quote = Quote::None;
            else
                word += character;
            break;
        case Quote::Double:
            if (character == QLatin1Char('"')) {
                quote = Quote::None;
            } else if (character == QLatin1Char('\\') && hasNext && flags.at(index + 1) == QLatin1Char('\n')) {
                ++index;
            } else if (character == QLatin1Char('\\') && hasNext && escapableInDoubleQuotes(flags.at(index + 1))) {
                word += flags.at(++index);
            } else {
                word += character;
            }
            break;
        case Quote::None:
            if (isBlank(character)) {
                if (inWord)
                    words << word;
                word.clear();
                inWord = false;
            } else if (character == QLatin1Char('\'')) {
                quote = Quote::Single;
                inWord = true;
            } else if (character == QLatin1Char('"')) {
                quote = Quote::Double;
                inWord = true;
            } else if (character == QLatin1Char('\\') && hasNext) {
                if (flags.at(++index) != QLatin1Char('\n')) {
                    word += flags.at(index);
                    inWord = true;
                }
            } else {
                word += character;
                inWord = true;
            }
            break;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString compose(const QString& toolPath, const QStringList& arguments, const QString& customFlags)
{
    // The tool's path is quoted like any argument: a path is outside text and may hold any character.
    QStringList words {quoteWord(toolPath)};
    for (const QString& argument : arguments)
        words << (isEnvironmentReference(argument) ? QLatin1Char('"') + argument + QLatin1Char('"') : quoteWord(argument));
    // Custom flags come from agent files of any cloned repository: each becomes a quoted word, so no
    // text of theirs can expand, substitute or end the command.
    for (const QString& flag : splitFlags(customFlags))
        words << quoteWord(flag);
    return words.join(QLatin1Char(' '));
}

}  // namespace ShellCommandLine
