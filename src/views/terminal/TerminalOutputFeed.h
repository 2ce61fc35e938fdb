#pragma once

#include <QByteArray>
#include <QObject>

#include <deque>

class QSocketNotifier;

// Hands a child's output to the terminal emulator through the emulator's own (otherwise idle)
// pseudo-terminal, without ever blocking, and tells when each chunk has been taken in by the emulator.
// The emulator reports every block it reads (consumed()); since the terminal is raw, byte counts on
// both sides agree.
class TerminalOutputFeed : public QObject {
    Q_OBJECT
public:
    // `terminalFd`: the emulator's pseudo-terminal side that Brindlow writes into; it is made raw and
    // non-blocking here, and stays owned by the emulator.
    explicit TerminalOutputFeed(int terminalFd, QObject* parent = nullptr);

    // `marked` travels with the chunk to chunkConsumed().
    void write(const QByteArray& chunk, bool marked);
    // The emulator has read `byteCount` more bytes.
    void consumed(int byteCount);

    // Bytes not yet taken in by the emulator.
    qint64 backlog() const { return m_backlog; }
    bool isIdle() const { return m_chunks.empty(); }

signals:
    void chunkConsumed(bool marked);
    // The backlog crossed the high-water mark (true) or fell back below the low-water mark (false).
    void congestionChanged(bool congested);
    void drained();

private:
    struct Chunk {
        qint64 remaining;
        bool marked;
    };

    void flush();
    void updateCongestion();

    int m_fd;
    // Chunks not yet wholly written, shared with their senders rather than copied, and how much of
    // the first one is written.
    std::deque<QByteArray> m_unwritten;
    int m_frontWritten = 0;
    std::deque<Chunk> m_chunks;
    qint64 m_backlog = 0;
    bool m_congested = false;
    QSocketNotifier* m_writeNotifier = nullptr;
};
