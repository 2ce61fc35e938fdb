#pragma once

#include "Result.h"
#include "RuntimeClock.h"
#include "SpawnedChild.h"

#include <QByteArray>
#include <QObject>

#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;

// A SpawnedChild run through the event loop of the thread that owns this, which never waits on it:
// the child's input is fed as it reads, and its output and errors are gathered into buffers here as
// they arrive. Starting with posix_spawn keeps even the GUI thread's start short in a large app, where
// a fork would first copy the page tables of its whole memory.
class SpawnedProcess : public QObject {
    Q_OBJECT

public:
    explicit SpawnedProcess(RuntimeClock& clock, QObject* parent = nullptr);
    // A child still running is ended with its whole group and collected; after SIGKILL that is short.
    ~SpawnedProcess() override;

    // Starts the child once. It reads `input` and then the end of its input; with none, its standard
    // input is /dev/null (whatever `launch.feedsInput` says). On failure nothing runs and the failure
    // says why.
    [[nodiscard]] Result<void> start(SpawnedChild::Launch launch, QByteArray input = {});

    // From the start until the child has ended and been collected.
    bool isRunning() const { return m_child.has_value() && !m_ended; }
    // Takes up to `maxBytes` of the standard output gathered so far.
    QByteArray read(qint64 maxBytes);
    qint64 bytesAvailable() const { return m_outputAvailable; }
    QByteArray readAllStandardError();
    // Sends `signal` to every process of the child's group while the child has not been collected.
    void signalGroup(int signal) const;

signals:
    void outputReady();
    void errorOutputReady();
    // The child's raw wait status, after the last of its output has been gathered and told.
    void ended(int waitStatus);

private:
    void feedInput();
    void readOutput();
    void readErrorOutput();
    void checkEnd();
    void finish();
    void closeInput();
    void closeOutput();
    void closeErrorOutput();
    void closeEndNotice();

    RuntimeClock& m_clock;
    std::optional<SpawnedChild> m_child;
    bool m_ended = false;
    QByteArray m_input;
    qint64 m_inputWritten = 0;
    // Keeps a piece read from the output pipe until read() hands it out; false for none.
    bool keepOutput(QByteArray piece);

    // The output read from the pipe and not handed out yet, in the pieces it was read in: neither a
    // long backlog nor handing it out a little at a time ever copies it whole, nor moves what is left.
    std::deque<QByteArray> m_outputPieces;
    // How much of the first piece has been handed out.
    qint64 m_frontTaken = 0;
    qint64 m_outputAvailable = 0;
    QByteArray m_errorOutput;
    QSocketNotifier* m_inputNotifier = nullptr;
    QSocketNotifier* m_outputNotifier = nullptr;
    QSocketNotifier* m_errorNotifier = nullptr;
    QSocketNotifier* m_endNotifier = nullptr;
    std::unique_ptr<RuntimeTimer> m_endPoll;
};
