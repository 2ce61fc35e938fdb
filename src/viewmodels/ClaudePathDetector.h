#pragma once

#include "BackgroundWorker.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Looks the `claude` executable up as a launch would, with a lookup of its own that remembers nothing
// from earlier ones, and never holds up the GUI thread: what needs no child process (the path setting,
// the usual folders) is answered at once; the login shell is asked on a worker, since a slow profile
// can keep it busy for seconds.
class ClaudePathDetector : public QObject {
    Q_OBJECT
public:
    // The login shell's answer; blocking, run on a worker.
    using LoginShellLookup = std::function<std::optional<QString>()>;

    explicit ClaudePathDetector(QObject* parent = nullptr);

    // Replaces the search of the login shell's PATH, for tests.
    void setLoginShellLookup(LoginShellLookup lookup) { m_loginShellLookup = std::move(lookup); }

    // Starts a new lookup; the answer of one still running is dropped.
    void detect();
    bool isFinished() const { return m_finished; }
    // What the last finished lookup found; none while one runs or when it found nothing.
    const std::optional<QString>& detectedPath() const { return m_detectedPath; }
    // Blocks until the running lookup has answered and takes its answer (for tests and shutdown).
    void waitForFinished();

signals:
    void finished();

private:
    LoginShellLookup m_loginShellLookup;
    std::optional<QString> m_detectedPath;
    bool m_finished = false;
    NewestRequest m_lookups;
    BackgroundWorker m_worker;
};
