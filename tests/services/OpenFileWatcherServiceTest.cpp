#include "OpenFileWatcherService.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

class OpenFileWatcherServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_watcher = std::make_unique<OpenFileWatcherService>(200);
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

    // Waits for the debounced calls to reach `expected`, then a little longer for any surplus call.
    void settleAt(int expected)
    {
        for (int turn = 0; turn < 50 && m_calls.size() < expected; ++turn)
            QTest::qWait(100);
        QTest::qWait(500);
    }

    std::unique_ptr<OpenFileWatcherService> m_watcher;
    QList<QUuid> m_calls;
    QString m_path;
};

TEST_F(OpenFileWatcherServiceTest, ASaveByRenameMovesTheWatchToTheNewFile)
{
    const QUuid tab = QUuid::createUuid();
    m_watcher->watch(tab, m_path);
    saveByRename("two");
    settleAt(1);
    EXPECT_EQ(m_calls, QList<QUuid> {tab});
    EXPECT_TRUE(m_watcher->isArmed(tab));

    write(m_path, "three");
    settleAt(2);
    EXPECT_EQ(m_calls, (QList<QUuid> {tab, tab}));
}

TEST_F(OpenFileWatcherServiceTest, ADeletedFileReportsOnceAndIsNotFollowedAfterwards)
{
    const QUuid tab = QUuid::createUuid();
    m_watcher->watch(tab, m_path);
    QFile::remove(m_path);
    settleAt(1);
    EXPECT_EQ(m_calls, QList<QUuid> {tab});
    EXPECT_FALSE(m_watcher->isArmed(tab));

    write(m_path, "back");
    settleAt(1);
    EXPECT_EQ(m_calls.size(), 1);

    m_watcher->watch(tab, m_path);
    write(m_path, "again");
    settleAt(2);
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
    QTest::qWait(50);
    m_watcher->unwatch(first);
    settleAt(1);
    EXPECT_EQ(m_calls, QList<QUuid> {second});

    write(m_path, "three");
    QTest::qWait(50);
    m_watcher->stopAll();
    settleAt(1);
    EXPECT_EQ(m_calls, QList<QUuid> {second});
}
