#pragma once

#include <QByteArray>

#include <chrono>

class SpawnedChild;

// Feeds a spawned child its standard input and gathers its output and errors on the calling thread,
// polling every pipe at once, so that a child that fills its output before it reads its input never
// waits on the app nor the app on it. Blocks: use it from a worker thread.
class PipeExchange {
public:
    enum class Ending {
        ChildEnded,
        // More than the output limit arrived; the child may still run.
        OutputLimitPassed,
        // The deadline came first; the child still runs.
        DeadlinePassed,
    };

    // An outputLimit of 0 gathers everything.
    PipeExchange(SpawnedChild& child, const QByteArray& input, qint64 outputLimit);

    Ending run(std::chrono::steady_clock::time_point deadline);

    // What arrived; past the output limit, up to a pipe's read more than the limit.
    const QByteArray& standardOutput() const { return m_output; }
    const QByteArray& standardError() const { return m_error; }

private:
    void writeInput();
    // What the child left in its pipes once it has ended (until the deadline, should a process it
    // started keep writing to them).
    Ending drainAfterEnd(std::chrono::steady_clock::time_point deadline);
    bool overLimit() const { return m_outputLimit > 0 && m_output.size() > m_outputLimit; }

    SpawnedChild& m_child;
    const QByteArray m_input;
    qint64 m_written = 0;
    const qint64 m_outputLimit;
    QByteArray m_output;
    QByteArray m_error;
};
