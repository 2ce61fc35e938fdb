/*
 * Runs one poll loop over a child's pipes and its end notice until the child ends, its output
 * passes the limit or the deadline comes. A turn writes input, reads a bounded amount from each
 * ready pipe and only then asks whether the child has ended; drainAfterEnd() collects what is left
 * after that. A finished pipe is closed by resetting the descriptor held by the child object,
 * which leaves it out of the next poll.
 */
#include "PipeExchange.h"

#include "HeldBrokenPipeSignal.h"
#include "PipeTransfer.h"
#include "SpawnedChild.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <poll.h>

namespace {

// Taken from one pipe before the deadline is looked at again, so that a child that writes without end
// cannot hold the loop.
constexpr qint64 kMostBytesPerTurn = 1024 * 1024;
// Without a process descriptor (old kernels) the child's end is asked after at least this often.
constexpr std::chrono::milliseconds kEndCheckInterval {50};

// Reads what `fd` holds now (see readFromPipe) and closes it at its end.
void readAvailable(FileDescriptor& fd, QByteArray& into, qint64 limit, qint64 most)
{
    if (fd.valid() && !readFromPipe(fd, into, most, limit))
        fd.reset();
}

int pollTimeout(std::chrono::steady_clock::duration left, bool endIsNoticed)
{
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a timeout of 0. With 300
    // ms left and no end notice the result is 50.
    auto timeout = std::chrono::ceil<std::chrono::milliseconds>(left);
    if (!endIsNoticed)
        timeout = std::min(timeout, kEndCheckInterval);
    return int(std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX));
}

}  // namespace

PipeExchange::PipeExchange(SpawnedChild& child, const QByteArray& input, qint64 outputLimit)
    : m_child(child), m_input(input), m_outputLimit(outputLimit)
{
}

PipeExchange::Ending PipeExchange::run(std::chrono::steady_clock::time_point deadline)
{
    const HeldBrokenPipeSignal heldBrokenPipe;
    FileDescriptor& input = m_child.input();
    FileDescriptor& output = m_child.output();
    FileDescriptor& error = m_child.error();
    // Without input the pipe is closed at once, or a child that reads to the end of its input
    // would wait for it.
    if (m_input.isEmpty())
        input.reset();
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return Ending::DeadlinePassed;
        pollfd watched[4];
        nfds_t count = 0;
        const auto watch = [&](const FileDescriptor& fd, short events) -> pollfd* {
            if (!fd.valid())
                return nullptr;
            watched[count] = pollfd {fd.get(), events, 0};
            return &watched[count++];
        };
        const pollfd* writable = watch(input, POLLOUT);
        const pollfd* outputReady = watch(output, POLLIN);
        const pollfd* errorReady = watch(error, POLLIN);
        const pollfd* ended = watch(m_child.endNotice(), POLLIN);
        const int ready = ::poll(watched, count, pollTimeout(left, ended != nullptr));
        if (ready < 0 && errno != EINTR)
            return Ending::DeadlinePassed;
        // Without an end notice, a timeout or a signal must fall through to hasEnded() below. The
        // revents are still 0 then, so no pipe is touched.
        if (ready <= 0 && ended)
            continue;
        // Any event counts, not just the one asked for: a hang-up or error may come alone, and the
        // write or read that follows then finds it and closes the pipe.
        if (writable && writable->revents)
            writeInput();
        if (outputReady && outputReady->revents) {
            readAvailable(output, m_output, m_outputLimit, kMostBytesPerTurn);
            if (overLimit())
                return Ending::OutputLimitPassed;
        }
        // The limit of 0 leaves the error output uncapped; the output limit counts standard output
        // alone.
        if (errorReady && errorReady->revents)
            readAvailable(error, m_error, 0, kMostBytesPerTurn);
        if (ended ? ended->revents != 0 : m_child.hasEnded())
            return drainAfterEnd(deadline);
    }
}

void PipeExchange::writeInput()
{
    FileDescriptor& input = m_child.input();
    if (writeToPipe(input, m_input, m_written) == PipeWrite::Full)
        return;
    // Closing the pipe is the end of the input for the child (or the child closed it first).
    input.reset();
}

PipeExchange::Ending PipeExchange::drainAfterEnd(std::chrono::steady_clock::time_point deadline)
{
    m_child.input().reset();
    FileDescriptor& output = m_child.output();
    FileDescriptor& error = m_child.error();
    for (;;) {
        const qint64 before = m_output.size() + m_error.size();
        readAvailable(output, m_output, m_outputLimit, kMostBytesPerTurn);
        if (overLimit())
            return Ending::OutputLimitPassed;
        readAvailable(error, m_error, 0, kMostBytesPerTurn);
        // A sum below the cap means neither read stopped at it, so both pipes ran dry or ended:
        // 600 KB and 300 KB finish, a full 1 MB goes round again. Passing the deadline here still
        // returns ChildEnded.
        const bool stillComing = m_output.size() + m_error.size() - before >= kMostBytesPerTurn;
        if (!stillComing || std::chrono::steady_clock::now() >= deadline)
            return Ending::ChildEnded;
    }
}
