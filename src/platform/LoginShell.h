#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Every external tool runs through the user's login shell as `<shell> -l -c <command>`, so that the
// user's profile (PATH, version managers) applies. Outside text enters the command only through quote().
namespace LoginShell {

// `SHELL` when it can run command lines; when unset, or for a shell that cannot (passedOverShell()),
// the first of /bin/zsh, /bin/bash that exists, else /bin/sh.
QString program();

// `shell` (a path) when it can be run; otherwise the first of /bin/zsh, /bin/bash that exists, else
// /bin/sh, so that a shell stored on another machine still opens one here.
QString runnableShell(const QString& shell);

// Whether `shell` (a path or name) runs `-l -c <command>` with POSIX quoting. The csh family cannot:
// it rejects `-l` with other options, and its quoting differs.
bool runsCommandLines(const QString& shell);
// `SHELL` when program() passes it over for a shell that can run command lines.
std::optional<QString> passedOverShell();

QStringList arguments(const QString& command);

// One shell word that POSIX shells and fish read back as exactly `word`, whatever it contains: single
// quotes, with each single quote and backslash escaped outside them.
QString quote(const QString& word);
QString quoteAll(const QStringList& words);

}  // namespace LoginShell
