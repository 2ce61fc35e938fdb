#include "ManualRuntimeClock.h"
#include "OpenFileWatcherService.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

// A watcher whose time the test moves.
class OpenFileWatcherServiceTest : public TempHomeTest {
protected:
    static constexpr int kDebounceMs = 200;

    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_watcher = std::make_unique<OpenFileWatcherService>(m_clock, std::chrono::milliseconds(kDebounceMs));
        m_watcher->onFileChanged = [this](const QUuid& id) { m_calls.append(id); };
        m_path = writeHomeFile(QStringLiteral("notes.md"), "one");
    }

    void write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A save that writes a new file beside the old one and renames it over it.
    void saveByRename(const QByteArray& content)
    {
        const QString aside = m_path + QStringLiteral(".tmp");
        write(aside, content);
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::rename(aside, m_path));
    }

    // Waits for the file system's report of what the test changed: a debounce starts.
    bool waitForChange() const
    {
        return QTest::qWaitFor([this] { return m_watcher->hasPendingReport(); }, 10000);
    }

    // Takes in what the file system has reported by now, then lets the debounces run out.
    void settle()
    {
        QCoreApplication::processEvents();
        m_clock.advance(kDebounceMs);
    }

    ManualRuntimeClock m_clock;
    std::unique_ptr<OpenFileWatcherService> m_watcher;
    QList<QUuid> m_calls;
    QString m_path;
};

TEST_F(OpenFileWatcherServiceTest, ASaveByRenameMovesTheWatchToTheNewFile)
{
    const QUuid tab = QUuid::createUuid();
    m_watcher->watch(tab, m_path);
    saveByRename("two");
    ASSERT_TRUE(waitForChange());
    m_clock.advance(kDebounceMs - 1);
    EXPECT_TRUE(m_calls.isEmpty()) << "the debounce has not run out";
    settle();
    settle();
    EXPECT_EQ(m_calls, QList<QUuid> {tab});
    EXPECT_TRUE(m_watcher->isArmed(tab));

    write(m_path, "three");
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls, (QList<QUuid> {tab, tab}));
}

// A file deleted and made again at its path (a tool that deletes and writes anew) is followed again:
// the deletion is one report, the new file another, and later writes to it are reported too.
TEST_F(OpenFileWatcherServiceTest, ADeletedFileReportsOnceAndIsFollowedAgainOnceItIsBack)
{
    const QUuid tab = QUuid::createUuid();
    m_watcher->watch(tab, m_path);
    QFile::remove(m_path);
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls, QList<QUuid> {tab});
    EXPECT_FALSE(m_watcher->isArmed(tab));

    write(m_path, "back");
    ASSERT_TRUE(waitForChange()) << "the file made again is noticed";
    settle();
    EXPECT_EQ(m_calls.size(), 2);
    EXPECT_TRUE(m_watcher->isArmed(tab));

    write(m_path, "again");
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls.size(), 3);

    // Unwatched while it is gone: its return is silent.
    QFile::remove(m_path);
    ASSERT_TRUE(waitForChange());
    settle();
    m_watcher->unwatch(tab);
    write(m_path, "quiet");
    settle();
    EXPECT_EQ(m_calls.size(), 4);
    EXPECT_FALSE(m_watcher->hasPendingReport());
}

// Another program's atomic save (a new file renamed over the old one in one step) is one report.
TEST_F(OpenFileWatcherServiceTest, AnAtomicSaveByAnotherProgramIsNoticedOnce)
{
    const QUuid tab = QUuid::createUuid();
    m_watcher->watch(tab, m_path);
    const QString aside = m_path + QStringLiteral(".new");
    write(aside, "theirs");
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(m_path).constData()), 0);
    ASSERT_TRUE(waitForChange());
    settle();
    settle();
    EXPECT_EQ(m_calls, QList<QUuid> {tab});
    EXPECT_TRUE(m_watcher->isArmed(tab));
    write(m_path, "later");
    ASSERT_TRUE(waitForChange());
    settle();
    EXPECT_EQ(m_calls.size(), 2);
}

TEST_F(OpenFileWatcherServiceTest, IdsOfOnePathAreIndependentAndAnUnwatchedIdIsSilent)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    m_watcher->watch(first, m_path);
    m_watcher->watch(second, m_path);
    m_watcher->watch(QUuid::createUuid(), m_path + QStringLiteral(".missing"));
    write(m_path, "two");
    ASSERT_TRUE(waitForChange());
    m_watcher->unwatch(first);
    settle();
    EXPECT_EQ(m_calls, QList<QUuid> {second});

    write(m_path, "three");
    ASSERT_TRUE(waitForChange());
    m_watcher->stopAll();
    settle();
    EXPECT_EQ(m_calls, QList<QUuid> {second});
}
