/*
 * Hands each request to a single background worker as a job that returns `done`, or nothing once
 * the queue is being destroyed.
 */
#include "MemoryExtractionQueue.h"

MemoryExtractionQueue::MemoryExtractionQueue(std::shared_ptr<MemoryExtraction> extraction)
    : extraction(std::move(extraction))
{
}

MemoryExtractionQueue::~MemoryExtractionQueue()
{
    // Cleared before stop(), so that jobs reached after the running one ends are skipped and the
    // wait below stays short.
    m_alive = false;
    // The running extraction uses services its owner is about to destroy: end its tool run and wait.
    extraction->stop();
    m_worker.waitForWork();
}

void MemoryExtractionQueue::run(std::function<void(MemoryExtraction&)> work, QObject* context,
                                std::function<void()> done)
{
    m_worker.runFor(context, [this, extraction = extraction, work = std::move(work),
                              done = std::move(done)]() -> BackgroundWorker::Finish {
        if (!m_alive)
            return {};
        work(*extraction);
        return done;
    });
}

void MemoryExtractionQueue::waitForDone()
{
    m_worker.waitForWork();
}

void MemoryExtractionQueue::close()
{
    m_closed = true;
    // m_alive stays true here, so waiting jobs still run and report.
    extraction->stop();
}
