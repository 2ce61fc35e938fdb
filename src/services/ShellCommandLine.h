#pragma once

#include <QString>
#include <QStringList>

// The command line that the login shell runs for a session: the tool and each argument as one
// double-quoted shell word that reaches the tool unchanged, except the references to environment
// variables ("$_NAME") that carry long values, which the shell expands; then the user's custom flags,
// split into words and quoted the same way, so that they can add arguments but never commands.
namespace ShellCommandLine {

// "$NAME" alone, with NAME a shell variable name.
bool isEnvironmentReference(const QString& argument);

// `word` in double quotes, with a backslash before each backslash, double quote and dollar sign, and
// each backquote in single quotes between them ("a"'`'"b"), so that POSIX shells and fish alike read
// back exactly `word`.
QString quoteWord(const QString& word);

// The words of a custom-flags text as a shell reads quotes: blanks separate words; single quotes keep
// everything up to the next single quote; in double quotes a backslash keeps a following backslash,
// double quote, dollar sign or backquote; elsewhere a backslash keeps the next character; a backslash
// before a line break joins the lines; an unclosed quote runs to the end. Every other character,
// `$`, `;`, `|`, `&`, `>`, backquotes and the like included, is plain text of its word.
QStringList splitFlags(const QString& flags);

QString compose(const QString& toolPath, const QStringList& arguments, const QString& customFlags = QString());

}  // namespace ShellCommandLine
