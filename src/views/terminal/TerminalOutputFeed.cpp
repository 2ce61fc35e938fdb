/*
 * Queues child output into a non-blocking descriptor and accounts for it twice: m_unwritten holds
 * what the descriptor has not accepted, m_chunks what the emulator has not reported reading.
 * write() fills both, and flush() empties the first, resuming through the write notifier when the
 * descriptor is full. consumed() empties the second and emits the progress signals.
 */
#include "TerminalOutputFeed.h"

#include <QSocketNotifier>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr qint64 kHighWaterBytes = 1024 * 1024;
constexpr qint64 kLowWaterBytes = 256 * 1024;

}  // namespace

TerminalOutputFeed::TerminalOutputFeed(int terminalFd, QObject* parent) : QObject(parent), m_fd(terminalFd)
{
    if (m_fd < 0)
        return;
    // Raw: no line-ending translation or other processing between the child's bytes and the emulator.
    struct termios settings = {};
    if (::tcgetattr(m_fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TerminalOutputFeed::flush);
}

void TerminalOutputFeed::write(const QByteArray& chunk, bool marked)
{
    if (chunk.isEmpty() || m_fd < 0)
        return;
    // Recorded before flush(), which on a write error counts the backlog as consumed and needs
    // this chunk in it.
    m_chunks.push_back({chunk.size(), marked});
    m_backlog += chunk.size();
    m_unwritten.push_back(chunk);
    flush();
    updateCongestion();
}

void TerminalOutputFeed::flush()
{
    while (!m_unwritten.empty()) {
        const QByteArray& front = m_unwritten.front();
        const ssize_t written =
            ::write(m_fd, front.constData() + m_frontWritten, std::size_t(front.size() - m_frontWritten));
        if (written > 0) {
            m_frontWritten += static_cast<int>(written);
            if (m_frontWritten == front.size()) {
                m_unwritten.pop_front();
                m_frontWritten = 0;
            }
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The emulator's terminal is gone: nothing more will be taken in, so nobody waits for it.
            m_unwritten.clear();
            m_frontWritten = 0;
            consumed(static_cast<int>(qMin<qint64>(m_backlog, INT_MAX)));
        }
        break;
    }
    // Enabled only while bytes wait; a writable descriptor with nothing to send would wake the
    // event loop again and again.
    m_writeNotifier->setEnabled(!m_unwritten.empty());
}

// With chunks of 100 and 50 bytes waiting, consumed(120) finishes the first, emits chunkConsumed()
// for it and leaves 30 in the second.
void TerminalOutputFeed::consumed(int byteCount)
{
    qint64 left = byteCount;
    while (left > 0 && !m_chunks.empty()) {
        Chunk& front = m_chunks.front();
        const qint64 taken = qMin(left, front.remaining);
        front.remaining -= taken;
        left -= taken;
        m_backlog -= taken;
        if (front.remaining == 0) {
            const bool marked = front.marked;
            // Popped before the signal, so a handler sees the queue without the finished chunk.
            m_chunks.pop_front();
            emit chunkConsumed(marked);
        }
    }
    updateCongestion();
    if (m_chunks.empty())
        emit drained();
}

void TerminalOutputFeed::updateCongestion()
{
    // Two thresholds keep the state from flickering: congestion starts above 1 MiB and lasts until
    // the backlog is 256 KiB or less.
    const bool congested = m_congested ? m_backlog > kLowWaterBytes : m_backlog > kHighWaterBytes;
    if (congested == m_congested)
        return;
    m_congested = congested;
    emit congestionChanged(congested);
}
