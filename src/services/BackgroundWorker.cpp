/*
 * Keeps two counts of the work: m_pending, which has no lock and belongs to the worker's own
 * thread, covers a piece until its finish has run, while Shared::running, under the mutex, covers
 * it only until its pool thread is done. run() raises both; the pool thread runs the work, posts
 * the finish as a queued call and lowers running, and the queued call lowers m_pending. runFor()
 * and runNewest() wrap the finish in a check and go through run().
 */
#include "BackgroundWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QWaitCondition>

struct BackgroundWorker::Shared {
    QMutex mutex;
    QWaitCondition allRan;
    int running = 0;
    bool gone = false;
};

BackgroundWorker::BackgroundWorker(int threads, QObject* parent, Leftover leftover)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    if (leftover == Leftover::WaitForIt) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(threads);
    }
}

BackgroundWorker::~BackgroundWorker()
{
    // Waits without holding the mutex: each job takes it at its end, so holding it here would
    // deadlock.
    if (m_pool)
        m_pool->waitForDone();
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->gone = true;
}

QThreadPool& BackgroundWorker::pool()
{
    return m_pool ? *m_pool : *QThreadPool::globalInstance();
}

void BackgroundWorker::run(Work work)
{
    ++m_pending;
    {
        const QMutexLocker lock(&m_shared->mutex);
        ++m_shared->running;
    }
    // The job holds `shared` by value, so the mutex outlives the worker; it uses `this` only under
    // that mutex, while gone is still false.
    pool().start([this, shared = m_shared, work = std::move(work)] {
        Finish finish = work();
        const QMutexLocker lock(&shared->mutex);
        // A worker that went takes nothing more; queued events for one that is going are dropped with it.
        if (!shared->gone) {
            QMetaObject::invokeMethod(
                this,
                [this, finish = std::move(finish)] {
                    // Lowered before the finish runs, so a finish that gives new work raises it
                    // again and idle() is held back.
                    --m_pending;
                    if (finish)
                        finish();
                    if (m_pending == 0)
                        emit idle();
                },
                Qt::QueuedConnection);
        }
        // Lowered only after the post, so whoever waitForWork() wakes finds the finishes already
        // queued; finishAll() relies on that.
        if (--shared->running == 0)
            shared->allRan.wakeAll();
    });
}

// Leaves m_pending alone, as it has no lock; isBusy() and idle() therefore take no account of this
// work.
void BackgroundWorker::runFromAnyThread(std::function<void()> work)
{
    {
        const QMutexLocker lock(&m_shared->mutex);
        ++m_shared->running;
    }
    pool().start([shared = m_shared, work = std::move(work)] {
        work();
        const QMutexLocker lock(&shared->mutex);
        if (--shared->running == 0)
            shared->allRan.wakeAll();
    });
}

void BackgroundWorker::keepThreads()
{
    if (m_pool)
        m_pool->setExpiryTimeout(-1);
}

void BackgroundWorker::runFor(QObject* receiver, Work work)
{
    run([receiver = QPointer<QObject>(receiver), work = std::move(work)]() -> Finish {
        Finish finish = work();
        if (!finish)
            return {};
        return [receiver, finish = std::move(finish)] {
            if (receiver)
                finish();
        };
    });
}

void BackgroundWorker::runNewest(QObject* receiver, const NewestRequest& requests, NewestRequest::Ticket ticket,
                                 Work work)
{
    const NewestRequest* newest = &requests;
    run([receiver = QPointer<QObject>(receiver), newest, ticket, work = std::move(work)]() -> Finish {
        Finish finish = work();
        if (!finish)
            return {};
        return [receiver, newest, ticket, finish = std::move(finish)] {
            // The receiver is tested first: it owns what `newest` points to, which is gone once
            // the receiver is.
            if (receiver && newest->isNewest(ticket))
                finish();
        };
    });
}

void BackgroundWorker::waitForWork()
{
    const QMutexLocker lock(&m_shared->mutex);
    while (m_shared->running > 0)
        m_shared->allRan.wait(&m_shared->mutex);
}

bool BackgroundWorker::waitForWork(std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit.count());
    const QMutexLocker lock(&m_shared->mutex);
    while (m_shared->running > 0) {
        // The last job may end just as the time runs out, so a timeout still looks at the count.
        if (!m_shared->allRan.wait(&m_shared->mutex, deadline))
            return m_shared->running == 0;
    }
    return true;
}

void BackgroundWorker::finishAll()
{
    while (isBusy()) {
        waitForWork();
        QCoreApplication::sendPostedEvents(this);
    }
}
