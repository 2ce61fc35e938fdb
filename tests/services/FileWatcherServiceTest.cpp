#include "FileWatcherService.h"
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

// Counts the debounced calls of a watcher whose time the test moves.
class FileWatcherServiceTest : public TempHomeTest {
protected:
    static constexpr int kDebounceMs = 200;

    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_watcher = std::make_unique<FileWatcherService>(m_clock, std::chrono::milliseconds(kDebounceMs));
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

    // Waits for the file system's report of what the test changed: the debounce starts.
    bool waitForChange() const
    {
        return QTest::qWaitFor([this] { return m_watcher->isCallPending(); }, 10000);
    }

    // Takes in what the file system has reported by now and the looks at what changed, then lets the
    // debounce run out.
    void settle()
    {
        QCoreApplication::processEvents();
        m_watcher->finishLooks();
        m_clock.advance(kDebounceMs);
    }

    ManualRuntimeClock m_clock;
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
    ASSERT_TRUE(waitForChange());
    m_clock.advance(kDebounceMs - 1);
    EXPECT_EQ(m_calls, 0) << "the debounce has not run out";
    settle();
    settle();
    EXPECT_EQ(m_calls, 1);
}

TEST_F(FileWatcherServiceTest, AChangeTheFirstLookAlreadySawIsStillTold)
{
    QStringList told;
    m_watcher->onEntriesChanged = [&told](const QStringList& changed) { told += changed; };
    m_watcher->watch(m_first);
    // Made after the watch began but before its first look, whose event is handled only after
    // that look is back: the look holds them already, so no difference shows them.
    touch(m_first + QStringLiteral("/new.md"));
    QDir().mkpath(m_first + QStringLiteral("/made/inside"));
    m_watcher->finishLooks();
    ASSERT_TRUE(waitForChange());
    settle();
    settle();
    EXPECT_TRUE(told.contains(m_first + QStringLiteral("/new.md"))) << told.join(u' ').toStdString();
    EXPECT_TRUE(told.contains(m_first + QStringLiteral("/made"))) << told.join(u' ').toStdString();

    // A folder whose insides change has not changed as an entry of the folder above it.
    told.clear();
    touch(m_first + QStringLiteral("/made/file"));
    touch(m_first + QStringLiteral("/second.md"));
    ASSERT_TRUE(waitForChange());
    settle();
    settle();
    EXPECT_EQ(told, QStringList {m_first + QStringLiteral("/second.md")});
}

TEST_F(FileWatcherServiceTest, AChangeWhileLooksAreHeldIsToldOnceTheyRun)
{
    QStringList told;
    m_watcher->onEntriesChanged = [&told](const QStringList& changed) { told += changed; };
    m_watcher->holdLooks();
    m_watcher->watch(m_first);
    EXPECT_EQ(m_watcher->watchedPaths(), QStringList {m_first}) << "the watch itself is not held";
    touch(m_first + QStringLiteral("/new.md"));
    ASSERT_TRUE(waitForChange());
    m_clock.advance(kDebounceMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_calls, 0) << "the call waits for the looks";

    m_watcher->releaseLooks();
    settle();
    EXPECT_EQ(m_calls, 1);
    EXPECT_TRUE(told.contains(m_first + QStringLiteral("/new.md"))) << told.join(u' ').toStdString();
}

TEST_F(FileWatcherServiceTest, StopAllDropsAPendingCallWhileStoppingOneFolderDoesNot)
{
    m_watcher->watch(m_first);
    m_watcher->watch(m_second);
    touch(m_first + QStringLiteral("/a"));
    ASSERT_TRUE(waitForChange());
    m_watcher->stopWatching(m_first);
    settle();
    EXPECT_EQ(m_calls, 1);

    touch(m_second + QStringLiteral("/b"));
    ASSERT_TRUE(waitForChange());
    m_watcher->stopAll();
    settle();
    EXPECT_EQ(m_calls, 1);
    EXPECT_TRUE(m_watcher->watchedPaths().isEmpty());
}

// A folder deleted and made again (a checkout, a tool that rebuilds it) is watched again by itself:
// its removal is one call, its return another, and changes inside it are reported as before.
TEST_F(FileWatcherServiceTest, ADeletedFolderMadeAgainIsWatchedAgain)
{
    QStringList reported;
    m_watcher->onEntriesChanged = [&reported](const QStringList& paths) { reported += paths; };
    m_watcher->watch(m_first);
    ASSERT_TRUE(QDir(m_first).removeRecursively());
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls, 1);
    EXPECT_EQ(m_watcher->watchedPaths(), QStringList({m_first}));
    EXPECT_FALSE(m_watcher->isArmed(m_first));
    EXPECT_TRUE(reported.contains(m_first));

    reported.clear();
    QDir().mkpath(m_first);
    ASSERT_TRUE(waitForChange()) << "the folder made again is noticed";
    settle();
    EXPECT_EQ(m_calls, 2);
    EXPECT_TRUE(m_watcher->isArmed(m_first));
    EXPECT_EQ(reported, QStringList({m_first}));

    m_watcher->watch(m_first);
    touch(m_first + QStringLiteral("/a"));
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls, 3);

    // Deleted together with its parent, it comes back when the whole path is made again.
    ASSERT_TRUE(QDir(home() + QStringLiteral("/first")).removeRecursively());
    const QString deep = m_second + QStringLiteral("/deep/er");
    QDir().mkpath(deep);
    m_watcher->watch(deep);
    ASSERT_TRUE(QDir(m_second + QStringLiteral("/deep")).removeRecursively());
    ASSERT_TRUE(waitForChange());
    settle();
    const int before = m_calls;
    QDir().mkpath(deep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_watcher->isArmed(deep); }, 10000));
    settle();
    EXPECT_GT(m_calls, before);
    touch(deep + QStringLiteral("/file"));
    ASSERT_TRUE(waitForChange());

    // Stopped while it is gone: its return is not reported.
    m_watcher->stopWatching(deep);
    settle();
    const int stopped = m_calls;
    ASSERT_TRUE(QDir(m_second + QStringLiteral("/deep")).removeRecursively());
    QDir().mkpath(deep);
    settle();
    EXPECT_EQ(m_calls, stopped);
}
