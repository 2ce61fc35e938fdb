#pragma once

#include <QString>
#include <QStringList>

// The command line that the login shell runs for a session: the tool and each argument as one
// double-quoted shell word that reaches the tool unchanged, except the references to environment
// variables ("$_NAME") that carry long values, which the shell expands; then the user's custom flags
// as raw shell text, as the agent file gives them.
namespace ShellCommandLine {

// "$NAME" alone, with NAME a shell variable name.
bool isEnvironmentReference(const QString& argument);

// `word` in double quotes, with a backslash before each backslash, double quote, dollar sign and backquote.
QString quoteWord(const QString& word);

QString compose(const QString& toolPath, const QStringList& arguments, const QString& customFlags = QString());

}  // namespace ShellCommandLine
