#include "BackgroundWorker.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

TEST(BackgroundWorkerTest, WorkRunsOffTheOwnersThreadAndItsResultsArriveThereInOrder)
{
    BackgroundWorker worker;
    QSignalSpy idle(&worker, &BackgroundWorker::idle);
    QThread* const owner = QThread::currentThread();
    QList<int> arrived;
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
