/*
 * Exercises copying on real files in a temporary home: special files, links that lead back into
 * the source, very deep folders and copies stopped from outside. Each test builds a small tree,
 * copies it and then looks at both the result and the disk, because a copy that fails must leave
 * no trace while one that succeeds may still have skipped items.
 */
#include "FileSystemActions.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>

class FileSystemActionsTest : public TempHomeTest {
protected:
    QString path(const QString& relative) const { return home() + QLatin1Char('/') + relative; }
};

TEST_F(FileSystemActionsTest, APipeIsLeftOutOfACopyAndNamedWithoutEverBeingOpened)
{
    writeHomeFile(QStringLiteral("box/a.txt"), "a");
    makeHomeFolder(QStringLiteral("box/inner"));
    // Opening a pipe for reading waits until someone writes to it, so a copy that opened this one
    // would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("box/inner/pipe"))).constData(), 0600), 0);

    QStringList skipped;
    ASSERT_TRUE(FileSystemActions::copyItem(path(QStringLiteral("box")), path(QStringLiteral("copy")), &skipped).ok());
    // Skipped items are named from the copied item downwards, its own name included:
    // "box/inner/pipe" here, and plain "pipe" when the pipe itself is copied below.
    EXPECT_EQ(skipped, QStringList {QStringLiteral("box/inner/pipe")});
    QFile copied(path(QStringLiteral("copy/a.txt")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("a"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("copy/inner"))).isDir());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("copy/inner/pipe"))).exists());

    skipped.clear();
    // Skipping the only item is still a success, so callers learn from the list, not from the
    // result, that nothing was made.
    EXPECT_TRUE(FileSystemActions::copyItem(path(QStringLiteral("box/inner/pipe")), path(QStringLiteral("lone")), &skipped).ok());
    EXPECT_EQ(skipped, QStringList {QStringLiteral("pipe")});
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("lone"))).exists());
}

TEST_F(FileSystemActionsTest, ACopyIntoItselfThroughALinkIsRefusedAndACopyThatStillGrowsIntoItselfEnds)
{
    writeHomeFile(QStringLiteral("a/sub/f.txt"), "f");
    // "into" leads to a/sub, so copying "a" to "into/a" really writes to a/sub/a, inside the
    // source.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a/sub")), path(QStringLiteral("into"))));
    EXPECT_TRUE(FileSystemActions::landsInside(path(QStringLiteral("into")), path(QStringLiteral("a"))));
    EXPECT_TRUE(FileSystemActions::landsInside(path(QStringLiteral("a/sub")), path(QStringLiteral("a"))));
    EXPECT_FALSE(FileSystemActions::landsInside(path(QStringLiteral("a")), path(QStringLiteral("into"))))
        << "the link itself is copied as a link, which is no copy into itself";
    EXPECT_FALSE(FileSystemActions::landsInside(path(QStringLiteral("b")), path(QStringLiteral("a"))));

    // Asked anyway, the copy never lists what it made.
    ASSERT_TRUE(FileSystemActions::copyItem(path(QStringLiteral("a")), path(QStringLiteral("into/a"))).ok());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("a/sub/a/sub/f.txt"))));
    // The copy holds sub/f.txt but not a further "a": what the copy itself creates in a/sub must
    // stay out of the listing, or it would go on without end.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a/sub/a/sub/a"))));
}

TEST_F(FileSystemActionsTest, AFailedOrStoppedCopyRemovesWhatItMadeAndNothingElse)
{
    QString deep = QStringLiteral("deep");
    // Builds 300 nested folders, enough to pass the depth at which copying gives up.
    for (int level = 0; level < 300; ++level)
        deep += QStringLiteral("/d");
    makeHomeFolder(deep);
    writeHomeFile(QStringLiteral("deep/first.txt"), "1");

    const Result<void> tooDeep = FileSystemActions::copyItem(path(QStringLiteral("deep")), path(QStringLiteral("deepcopy")));
    const QString error = tooDeep.failure().value_or(QString());
    EXPECT_FALSE(tooDeep.ok());
    EXPECT_TRUE(error.contains(QStringLiteral("nested too deeply"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("deepcopy"))).exists());

    writeHomeFile(QStringLiteral("target/keep.txt"), "other program's");
    // The stop flag is set before the copy begins, so even a single small file must end as a
    // failure with nothing at the target.
    const std::atomic_bool stop {true};
    EXPECT_FALSE(FileSystemActions::copyItem(path(QStringLiteral("deep/first.txt")), path(QStringLiteral("stopped.txt")), nullptr, &stop).ok());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("stopped.txt"))).exists());
    EXPECT_FALSE(FileSystemActions::copyItem(path(QStringLiteral("deep")), path(QStringLiteral("target"))).ok())
        << "an item already at the target is never copied over";
    // The folder was there before the copy, so the clean-up after the failure must not touch it.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("target/keep.txt"))));
}
