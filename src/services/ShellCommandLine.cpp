#include "ShellCommandLine.h"

#include <QRegularExpression>

namespace ShellCommandLine {

bool isEnvironmentReference(const QString& argument)
{
    static const QRegularExpression reference(QStringLiteral("^\\$[A-Za-z_][A-Za-z0-9_]*$"));
    return reference.match(argument).hasMatch();
}

QString quoteWord(const QString& word)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : word) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('"') || character == QLatin1Char('$')
            || character == QLatin1Char('`'))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString compose(const QString& toolPath, const QStringList& arguments, const QString& customFlags)
{
    // The tool's path is quoted like any argument: a path is outside text and may hold any character.
    QStringList words {quoteWord(toolPath)};
    for (const QString& argument : arguments)
        words << (isEnvironmentReference(argument) ? QLatin1Char('"') + argument + QLatin1Char('"') : quoteWord(argument));
    const QString flags = customFlags.trimmed();
    if (!flags.isEmpty())
        words << flags;
    return words.join(QLatin1Char(' '));
}

}  // namespace ShellCommandLine
