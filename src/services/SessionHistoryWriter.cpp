/*
 * Saves history lists on a single worker thread and merges those that pile up: write() parks the
 * newest list in m_pending under the lock, and writeNewest() takes it out before saving, so the
 * lock is never held during file work.
 */
#include "SessionHistoryWriter.h"

#include "SessionHistoryFile.h"

#include <QCoreApplication>
#include <QMutexLocker>

SessionHistoryWriter::SessionHistoryWriter(QObject* parent) : QObject(parent), m_worker(1)
{
    // The thread lives as long as the writer: a start per save would cost more than the save's wait.
    m_worker.keepThreads();
}

SessionHistoryWriter::~SessionHistoryWriter()
{
    m_worker.waitForWork();
}

void SessionHistoryWriter::write(const QList<SessionRecord>& records)
{
    QMutexLocker locker(&m_pendingLock);
    const bool writeWaiting = m_pending.has_value();
    m_pending = records;
    // A filled slot means a queued job has yet to empty it: lists A, B and C in quick succession
    // can end as one save, of C.
    if (!writeWaiting)
        m_worker.runFromAnyThread([this] { writeNewest(); });
}

void SessionHistoryWriter::writeNewest()
{
    std::optional<QList<SessionRecord>> records;
    {
        QMutexLocker locker(&m_pendingLock);
        records.swap(m_pending);
    }
    if (!records)
        return;
    if (const std::optional<QString> failure = SessionHistoryFile().save(*records).failure())
        QMetaObject::invokeMethod(this, [this, message = *failure] { emit failed(message); }, Qt::QueuedConnection);
}

void SessionHistoryWriter::waitForWrites()
{
    m_worker.waitForWork();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
