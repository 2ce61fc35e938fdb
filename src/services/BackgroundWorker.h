#pragma once

#include "NewestRequest.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

// Runs work that reads files, opens databases or may wait, on threads of its own, and hands each
// result back on the worker's own thread (the GUI thread), so that nothing slow holds the window. A
// piece of work returns what is to be done with its result there; the worker calls that later from the
// event loop. With one thread the work runs, and its results arrive, in the order it was given.
// What is still to be handed back when the worker goes is dropped with it; work still running then is
// waited for, or, for a worker that leaves it, runs to its end unwatched.
class BackgroundWorker : public QObject {
    Q_OBJECT

public:
    // What is done with a result, on the worker's thread; may be empty.
    using Finish = std::function<void()>;
    // Runs on a worker thread: it must not touch objects of the GUI thread, only copies and objects
    // that are safe to use from any thread.
    using Work = std::function<Finish()>;

    // What the worker does, as it goes, with work that is still running.
    enum class Leftover {
        // Waits for it: what the work uses may go with the worker's owner.
        WaitForIt,
        // Leaves it to run on the application's shared threads (in any order, `threads` aside), for work
        // that uses only its own copies and may wait long (a login shell), so that nothing waits for it.
        LeaveIt,
    };

    explicit BackgroundWorker(int threads = 1, QObject* parent = nullptr, Leftover leftover = Leftover::WaitForIt);
    ~BackgroundWorker() override;

    void run(Work work);
    // As run(), but the result is handed back only while `receiver` still lives.
    void runFor(QObject* receiver, Work work);
    // As runFor(), and only while `ticket` is still the newest of `requests`, which `receiver` owns.
    void runNewest(QObject* receiver, const NewestRequest& requests, NewestRequest::Ticket ticket, Work work);
    // The same for a new request of `requests`.
    void runNewest(QObject* receiver, NewestRequest& requests, Work work)
    {
        const NewestRequest::Ticket ticket = requests.next();
        runNewest(receiver, requests, ticket, std::move(work));
    }
    // Runs work that hands nothing back. Unlike the calls above it may be given from any thread, for a
    // queue that every thread feeds (a log, the history's writes); waitForWork() waits for it too, and
    // with one thread it runs in the order it was given.
    void runFromAnyThread(std::function<void()> work);
    // The worker's threads stay when idle, for a queue whose every item would otherwise pay a thread's
    // start (a worker that leaves its work uses the shared threads and keeps none).
    void keepThreads();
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
    // What the running work shares with the worker, so that it posts no result to a worker that went.
    struct Shared;

    QThreadPool& pool();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThreadPool> m_pool;
    int m_pending = 0;
};
