#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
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

struct Options {
    QString workingDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray standardInput;
    std::chrono::milliseconds timeout {30000};
};

struct Result {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Blocks until the command ends or times out: call it from a worker thread, never the GUI thread.
Result run(const QString& command, const Options& options = {});

}  // namespace LoginShell
