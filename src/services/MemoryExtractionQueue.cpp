#include "MemoryExtractionQueue.h"

#include <QMetaObject>

MemoryExtractionQueue::MemoryExtractionQueue(std::shared_ptr<MemoryExtraction> extraction)
    : extraction(std::move(extraction)), m_worker(std::make_unique<QThreadPool>())
{
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

MemoryExtractionQueue::~MemoryExtractionQueue()
{
    {
        std::lock_guard lock(m_liveness->mutex);
        m_liveness->alive = false;
    }
    m_worker->clear();
    // The running extraction uses services its owner is about to destroy: end its tool run and wait.
    extraction->stop();
    m_worker->waitForDone();
}

void MemoryExtractionQueue::run(std::function<void(MemoryExtraction&)> work, QObject* context,
                                std::function<void()> done)
{
    m_worker->start([extraction = extraction, work = std::move(work), liveness = m_liveness, context,
                     done = std::move(done)] {
        work(*extraction);
        std::lock_guard lock(liveness->mutex);
        if (liveness->alive)
            QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
    });
}

void MemoryExtractionQueue::waitForDone()
{
    m_worker->waitForDone();
}

void MemoryExtractionQueue::close()
{
    m_closed = true;
    extraction->stop();
}
