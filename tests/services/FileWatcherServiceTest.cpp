#include "FileWatcherService.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Counts the debounced calls of a watcher.
class FileWatcherServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_watcher = std::make_unique<FileWatcherService>(200);
        m_watcher->onChange = [this] { ++m_calls; };
        m_first = home() + QStringLiteral("/first");
        m_second = home() + QStringLiteral("/second");
        QDir().mkpath(m_first);
        QDir().mkpath(m_second);
    }

    void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Waits for the debounced calls to reach `expected`, then a little longer for any surplus call.
    void settleAt(int expected)
    {
        for (int turn = 0; turn < 50 && m_calls < expected; ++turn)
            QTest::qWait(100);
        QTest::qWait(500);
    }

    std::unique_ptr<FileWatcherService> m_watcher;
    int m_calls = 0;
    QString m_first;
    QString m_second;
};

TEST_F(FileWatcherServiceTest, ABurstInSeveralFoldersGivesOneCall)
{
    m_watcher->watch(m_first);
    m_watcher->watch(m_first);
    m_watcher->watch(m_second);
    m_watcher->watch(home() + QStringLiteral("/missing"));
    EXPECT_EQ(m_watcher->watchedPaths(), (QStringList {m_first, m_second}));

    touch(m_first + QStringLiteral("/a"));
    touch(m_second + QStringLiteral("/b"));
    QFile::rename(m_first + QStringLiteral("/a"), m_first + QStringLiteral("/c"));
    settleAt(1);
    EXPECT_EQ(m_calls, 1);
}

TEST_F(FileWatcherServiceTest, StopAllDropsAPendingCallWhileStoppingOneFolderDoesNot)
{
    m_watcher->watch(m_first);
    m_watcher->watch(m_second);
    touch(m_first + QStringLiteral("/a"));
    QTest::qWait(50);
    m_watcher->stopWatching(m_first);
    settleAt(1);
    EXPECT_EQ(m_calls, 1);

    touch(m_second + QStringLiteral("/b"));
    QTest::qWait(50);
    m_watcher->stopAll();
    settleAt(1);
    EXPECT_EQ(m_calls, 1);
    EXPECT_TRUE(m_watcher->watchedPaths().isEmpty());
}

TEST_F(FileWatcherServiceTest, ARemovedFolderStaysListedUntilItIsStopped)
{
    m_watcher->watch(m_first);
    ASSERT_TRUE(QDir(m_first).removeRecursively());
    settleAt(1);
    EXPECT_EQ(m_calls, 1);

    QDir().mkpath(m_first);
    m_watcher->watch(m_first);
    touch(m_first + QStringLiteral("/a"));
    settleAt(1);
    EXPECT_EQ(m_calls, 1) << "the folder made again is not watched";

    m_watcher->stopWatching(m_first);
    m_watcher->watch(m_first);
    touch(m_first + QStringLiteral("/b"));
    settleAt(2);
    EXPECT_EQ(m_calls, 2);
}
