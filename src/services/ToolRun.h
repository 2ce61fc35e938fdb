#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <mutex>

// Runs one outside tool (an agent tool in print mode, git, ...) in a process group of its own, so that
// stopping it (at the time limit, or when the app quits) ends every process it started, not only the
// first. Blocks its caller: use it from a worker thread. Several threads may run at once; stop() may
// be called from any thread.
class ToolRun {
public:
    struct Result {
        bool started = false;
        bool timedOut = false;
        bool stopped = false;
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
        // The output reached Invocation::outputLimit: it holds the first outputLimit bytes and the run
        // was stopped there (exitCode stays -1).
        bool outputLimitReached = false;
    };

    // One program started directly, without a shell. An empty standardInput reads as /dev/null; an empty
    // environment passes on the app's own.
    struct Invocation {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        QString workingDirectory;
        QByteArray standardInput;
        // Standard error joins standard output in the order written; standardError stays empty.
        bool mergeChannels = false;
        // More output than this many bytes is not read: the run stops there. 0 reads everything.
        qint64 outputLimit = 0;
    };

    explicit ToolRun(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit) {}

    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Runs a command line through the login shell.
    Result run(const QString& command, const QProcessEnvironment& environment);
    // Runs a program directly. Not started (started == false) when the program cannot be executed.
    Result run(const Invocation& invocation);
    // Ends the process groups of the current runs and refuses every later run.
    void stop();

private:
    const std::chrono::milliseconds m_timeLimit;
    std::mutex m_mutex;
    QSet<qint64> m_runningGroups;
    bool m_stopped = false;
};
