#pragma once

#include "Result.h"
#include "RuntimeClock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class QSocketNotifier;

// One child process on a pseudo-terminal of its own. The child leads a new session and process group
// with the terminal as its controlling terminal, gets exactly the environment it is given (nothing of
// Brindlow's own) and starts in the given folder. Output, input, window size and the child's end are
// all handled through the event loop: nothing here ever blocks the thread that owns the object.
// Starting the child, its id and its signals are virtual, so that a test can stand in for the child.
class PtyProcess : public QObject {
    Q_OBJECT
public:
    struct Launch {
        // The executable's path; it is also the child's argv[0].
        QString program;
        QStringList arguments;
        // "NAME=value" entries: the child's whole environment.
        QStringList environment;
        // Empty: the child starts in Brindlow's own working folder.
        QString workingDirectory;
        int rows = 24;
        int columns = 80;
    };

    enum class SignalTarget { Process, ProcessGroup };

    // After the child has been reaped, output is read until the terminal reports its end. A descendant
    // that keeps the terminal open holds the end back only until the output has been quiet for a
    // moment, and never longer than the longest drain.
    static constexpr std::chrono::milliseconds kDrainQuiet {250};
    static constexpr std::chrono::milliseconds kLongestDrain {3000};

    explicit PtyProcess(RuntimeClock& clock, QObject* parent = nullptr);
    // A child still running is hung up (its terminal closes) and reaped in the background.
    ~PtyProcess() override;

    // Starts the child once. On failure nothing is left running and the failure says why.
    [[nodiscard]] virtual Result<void> start(const Launch& launch);

    // The child's process id (also its process group and session id); 0 before a successful start.
    virtual pid_t processId() const { return m_pid; }
    // True from the start until the child has been reaped.
    bool isRunning() const { return m_pid > 0 && !m_reaped; }

    // Queues bytes for the child's terminal input; dropped once the terminal is gone.
    void write(const QByteArray& bytes);
    void setWindowSize(int rows, int columns);
    // Sends a signal while the child has not been reaped (so its id cannot belong to another process).
    virtual bool sendSignal(int signal, SignalTarget target = SignalTarget::Process);
    // Signals the child as a hang-up of its terminal would (SIGHUP, then SIGCONT), while the terminal
    // stays open for what the child still writes. A shell passes the hang-up on to its jobs, which run
    // in process groups of their own. False once the child has been reaped.
    virtual bool hangUp();
    // While paused no output is read, so a slow reader holds the child back instead of growing a queue.
    void setReadingPaused(bool paused);

signals:
    void outputReceived(const QByteArray& chunk);
    // The child's raw wait status, after all of its output that could be read has been delivered.
    void finished(int waitStatus);

private:
    void readOutput();
    // Reads one chunk; false when nothing more can be read now.
    bool readChunk();
    void flushInput();
    void reap();
    void closeOutput();
    void finishIfDone();
    void stopDraining();
    void emitFinished();
    std::chrono::milliseconds sinceReaped() const;

    RuntimeClock& m_clock;
    int m_master = -1;
    int m_pidFd = -1;
    pid_t m_pid = 0;
    bool m_reaped = false;
    bool m_finishedEmitted = false;
    bool m_readingPaused = false;
    int m_waitStatus = 0;
    QByteArray m_pendingInput;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QSocketNotifier* m_exitNotifier = nullptr;
    std::unique_ptr<RuntimeTimer> m_exitPoll;
    std::unique_ptr<RuntimeTimer> m_drainTimer;
    bool m_waitingForQuiet = false;
    RuntimeClock::Instant m_reapedAt;
};
