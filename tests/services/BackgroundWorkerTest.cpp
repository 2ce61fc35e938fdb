/*
 * Checks how work given to a BackgroundWorker travels: a piece runs away from the owner's thread
 * and may return a Finish closure, which runs on the owner's thread once posted events are
 * delivered. The tests wait for the work and then deliver those events by hand, so the moment
 * between the two can be observed. They also pin down what becomes of work and results when the
 * worker, the receiver or a request goes first.
 */
#include "BackgroundWorker.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

TEST(BackgroundWorkerTest, WorkRunsOffTheOwnersThreadAndItsResultsArriveThereInOrder)
{
    BackgroundWorker worker;
    QSignalSpy idle(&worker, &BackgroundWorker::idle);
    QThread* const owner = QThread::currentThread();
    QList<int> arrived;
    // Counted off this thread, hence atomic; arrived needs no lock because the Finish closures
    // that fill it run on the owner's thread.
    std::atomic<int> offThread {0};
    for (int index = 0; index < 3; ++index) {
        worker.run([index, owner, &offThread, &arrived]() -> BackgroundWorker::Finish {
            if (QThread::currentThread() != owner)
                ++offThread;
            return [index, owner, &arrived] {
                EXPECT_EQ(QThread::currentThread(), owner);
                arrived << index;
            };
        });
    }
    EXPECT_TRUE(worker.isBusy());
    worker.waitForWork();
    EXPECT_TRUE(arrived.isEmpty()) << "results wait for the event loop";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(arrived, (QList<int> {0, 1, 2}));
    EXPECT_EQ(offThread.load(), 3);
    EXPECT_FALSE(worker.isBusy());
    // Three pieces give one signal, since the worker stays busy until the last result is handed
    // over.
    EXPECT_EQ(idle.count(), 1);
}

TEST(BackgroundWorkerTest, AResultStillOnItsWayWhenTheWorkerGoesIsDropped)
{
    bool arrived = false;
    {
        BackgroundWorker worker;
        worker.run([&arrived]() -> BackgroundWorker::Finish { return [&arrived] { arrived = true; }; });
        worker.waitForWork();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(arrived);
}

TEST(BackgroundWorkerTest, AResultIsHandedOnlyToAReceiverThatLivesAndOnlyForTheNewestRequest)
{
    BackgroundWorker worker;
    auto receiver = std::make_unique<QObject>();
    NewestRequest requests;
    QList<int> arrived;
    const auto answer = [&arrived](int value) {
        return [&arrived, value]() -> BackgroundWorker::Finish { return [&arrived, value] { arrived << value; }; };
    };
    // Both requests share one NewestRequest, so 2 overtakes 1, while 3 goes through runFor and
    // takes no part in that contest.
    worker.runNewest(receiver.get(), requests, answer(1));
    worker.runNewest(receiver.get(), requests, answer(2));
    worker.runFor(receiver.get(), answer(3));
    worker.finishAll();
    EXPECT_EQ(arrived, (QList<int> {2, 3})) << "the first request was overtaken by the second";

    worker.runFor(receiver.get(), answer(4));
    worker.runNewest(receiver.get(), requests, answer(5));
    requests.dropAll();
    // This is the newest request and comes after dropAll, so the receiver's going is what stops
    // it.
    worker.runNewest(receiver.get(), requests, answer(6));
    receiver.reset();
    worker.finishAll();
    EXPECT_EQ(arrived, (QList<int> {2, 3})) << "nothing reaches a receiver that went";
}

TEST(BackgroundWorkerTest, AWorkerThatLeavesItsWorkGoesWithoutWaitingAndDropsTheResult)
{
    // Shared ownership keeps the semaphores alive for work that outlasts the worker and this
    // scope.
    auto release = std::make_shared<QSemaphore>();
    auto ran = std::make_shared<QSemaphore>();
    bool arrived = false;
    {
        // The work blocks until release is signalled after this scope, so a destructor that waited
        // would hang here.
        BackgroundWorker worker(1, nullptr, BackgroundWorker::Leftover::LeaveIt);
        worker.run([release, ran, &arrived]() -> BackgroundWorker::Finish {
            release->acquire();
            ran->release();
            return [&arrived] { arrived = true; };
        });
    }
    release->release();
    ran->acquire();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(arrived);
}

TEST(BackgroundWorkerTest, WorkGivenFromAnyThreadRunsInOrderAndIsWaitedForWhenTheWorkerGoes)
{
    std::mutex mutex;
    QList<int> written;
    const auto write = [&mutex, &written](int value) {
        return [&mutex, &written, value] {
            QThread::msleep(1);
            const std::lock_guard lock(mutex);
            written << value;
        };
    };
    {
        BackgroundWorker worker;
        std::unique_ptr<QThread> feeder(QThread::create([&worker, &write] {
            for (int value = 0; value < 20; ++value)
                worker.runFromAnyThread(write(value));
        }));
        feeder->start();
        feeder->wait();
        worker.runFromAnyThread(write(20));
        worker.waitForWork();
        // Declared after the worker, so it is unlocked before the worker's destructor waits for
        // pieces that need the mutex.
        const std::lock_guard lock(mutex);
        QList<int> expected;
        for (int value = 0; value <= 20; ++value)
            expected << value;
        EXPECT_EQ(written, expected) << "one thread takes the queue in the order it was fed";
        EXPECT_FALSE(worker.isBusy()) << "nothing is to be handed back";
        for (int value = 21; value < 30; ++value)
            worker.runFromAnyThread(write(value));
    }
    EXPECT_EQ(written.size(), 30) << "going, the worker waits for every queued piece";
}
