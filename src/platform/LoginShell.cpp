/*
 * Picks the shell that runs commands and builds the arguments and quoted words it is given.
 * `SHELL` is read afresh on each call and tested by its file name alone, while the fallbacks are
 * tested on disk.
 */
#include "LoginShell.h"

#include <QFileInfo>

namespace LoginShell {

namespace {

QString fallbackProgram()
{
    for (const char* candidate : {"/bin/zsh", "/bin/bash"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    // Returned without a test, so the callers get a path even when neither candidate is
    // executable.
    return QStringLiteral("/bin/sh");
}

}  // namespace

QString program()
{
    const QString shell = qEnvironmentVariable("SHELL");
    // Only the name is judged here; a `SHELL` that names no executable is still returned.
    // runnableShell() tests the opposite: executable, whatever the name.
    if (!shell.isEmpty() && runsCommandLines(shell))
        return shell;
    return fallbackProgram();
}

QString runnableShell(const QString& shell)
{
    if (QFileInfo(shell).isExecutable())
        return shell;
    return fallbackProgram();
}

bool runsCommandLines(const QString& shell)
{
    // csh, tcsh and bsd-csh, wherever they live.
    return !QFileInfo(shell).fileName().endsWith(QLatin1String("csh"));
}

std::optional<QString> passedOverShell()
{
    const QString shell = qEnvironmentVariable("SHELL");
    if (shell.isEmpty() || runsCommandLines(shell))
        return std::nullopt;
    return shell;
}

QStringList arguments(const QString& command)
{
    return {QStringLiteral("-l"), QStringLiteral("-c"), command};
}

QString quote(const QString& word)
{
    // For example, it's becomes 'it'\''s': the quote is closed, the character escaped, the quote
    // reopened. An empty word gives '', which still counts as an argument.
    QString quoted = QStringLiteral("'");
    for (const QChar character : word) {
        // Both outside the quotes, as fish reads a backslash inside single quotes as an escape.
        if (character == QLatin1Char('\\') || character == QLatin1Char('\''))
            quoted += QStringLiteral("'\\") + character + QLatin1Char('\'');
        else
            quoted += character;
    }
    return quoted + QLatin1Char('\'');
}

QString quoteAll(const QStringList& words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString& word : words)
        quoted << quote(word);
    return quoted.join(QLatin1Char(' '));
}

}  // namespace LoginShell
