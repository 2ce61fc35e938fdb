#pragma once

#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <functional>

// Runs work that reads files, opens databases or may wait, on threads of its own, and hands each
// result back on the worker's own thread (the GUI thread), so that nothing slow holds the window. A
// piece of work returns what is to be done with its result there; the worker calls that later from the
// event loop. With one thread the work runs, and its results arrive, in the order it was given.
// What is still to be handed back when the worker goes is dropped with it.
class BackgroundWorker : public QObject {
    Q_OBJECT

public:
    // What is done with a result, on the worker's thread; may be empty.
    using Finish = std::function<void()>;
    // Runs on a worker thread: it must not touch objects of the GUI thread, only copies and objects
    // that are safe to use from any thread.
    using Work = std::function<Finish()>;

    explicit BackgroundWorker(int threads = 1, QObject* parent = nullptr);
    ~BackgroundWorker() override;

    void run(Work work);
    // Waits until the work given so far has run; its finishes are then queued on the event loop.
    void waitForWork();
    // The same for at most `limit`; false when work was still running then.
    bool waitForWork(std::chrono::milliseconds limit);
    // Runs the work given so far to its end, handing its results back here, and any work those results
    // give in turn.
    void finishAll();
    // Whether work was given that has not handed its result back yet.
    bool isBusy() const { return m_pending > 0; }

signals:
    // Every piece of work given so far has handed its result back.
    void idle();

private:
    QThreadPool m_pool;
    int m_pending = 0;
};
