#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <chrono>
#include <mutex>

// Runs one extraction command line through the login shell in a process group of its own, so that
// stopping it (at the time limit, or when the app quits) ends the pipe's every process, not only the
// shell. Blocks its caller: use it from a worker thread. Several threads may run at once; stop() may
// be called from any thread.
class ExtractionToolRun {
public:
    struct Result {
        bool started = false;
        bool timedOut = false;
        bool stopped = false;
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
    };

    explicit ExtractionToolRun(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit) {}

    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    Result run(const QString& command, const QProcessEnvironment& environment);
    // Ends the process groups of the current runs and refuses every later run.
    void stop();

private:
    const std::chrono::milliseconds m_timeLimit;
    std::mutex m_mutex;
    QSet<qint64> m_runningGroups;
    bool m_stopped = false;
};
