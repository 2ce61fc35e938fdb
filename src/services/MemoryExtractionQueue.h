#pragma once

#include "BackgroundWorker.h"
#include "MemoryExtraction.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Runs memory extractions one at a time, in the order asked, on a worker of their own, and reports
// each one's end on the thread of the object that asked. When the queue goes, extractions not yet begun
// are dropped and a running one is stopped (its tool run ended) and waited for.
class MemoryExtractionQueue {
public:
    explicit MemoryExtractionQueue(std::shared_ptr<MemoryExtraction> extraction);
    ~MemoryExtractionQueue();
    MemoryExtractionQueue(const MemoryExtractionQueue&) = delete;
    MemoryExtractionQueue& operator=(const MemoryExtractionQueue&) = delete;

    // What runs the extractions; a test puts a stand-in here before any extraction is asked for.
    std::shared_ptr<MemoryExtraction> extraction;

    // Runs `work` on the worker, then `done` on `context`'s thread, unless the queue is gone by then.
    // `context` must outlive the queue.
    void run(std::function<void(MemoryExtraction&)> work, QObject* context, std::function<void()> done);
    // Blocks until every extraction asked for so far has run (their `done` calls are then posted).
    void waitForDone();
    // For quitting: the running extraction's tool run is stopped with its process group, and every
    // extraction asked for from now on fails at once (its `done` is still reported).
    void close();
    // Whether close() was called: extractions that end now were cut short.
    bool isClosed() const { return m_closed; }

private:
    // False once the queue is going: extractions not yet begun are skipped.
    std::atomic<bool> m_alive {true};
    bool m_closed = false;
    BackgroundWorker m_worker;
};
