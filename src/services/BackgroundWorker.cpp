#include "BackgroundWorker.h"

#include <QCoreApplication>
#include <QMetaObject>

BackgroundWorker::BackgroundWorker(int threads, QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(threads);
}

BackgroundWorker::~BackgroundWorker()
{
    m_pool.waitForDone();
}

void BackgroundWorker::run(Work work)
{
    ++m_pending;
    m_pool.start([this, work = std::move(work)] {
        Finish finish = work();
        // Queued events for a worker that is going are dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, finish = std::move(finish)] {
                --m_pending;
                if (finish)
                    finish();
                if (m_pending == 0)
                    emit idle();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundWorker::waitForWork()
{
    m_pool.waitForDone();
}

bool BackgroundWorker::waitForWork(std::chrono::milliseconds limit)
{
    return m_pool.waitForDone(int(limit.count()));
}

void BackgroundWorker::finishAll()
{
    while (isBusy()) {
        waitForWork();
        QCoreApplication::sendPostedEvents(this);
    }
}
