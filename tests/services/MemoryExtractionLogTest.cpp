/*
 * Checks the memory extraction log from two sides: the static functions that place and create the
 * application's log file, and an object that appends stamped entries to a path it is given.
 * Entries may still be pending when log() returns, so the tests call waitForPendingWrites() before
 * they look at the file.
 */
#include "AppPaths.h"
#include "MemoryExtractionLog.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

class MemoryExtractionLogTest : public TempHomeTest {};

TEST_F(MemoryExtractionLogTest, AMissingLogIsCreatedEmptyAndAnExistingOneIsLeftAsItIs)
{
    const QString path = MemoryExtractionLog::logFilePath();
    EXPECT_EQ(path, AppPaths::appSupportDirectory() + QStringLiteral("/logs/memory-extraction.log"));
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(MemoryExtractionLog::ensureFileExists().ok());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);

    {
        // The block closes this handle, which flushes the line to disk before the file is examined
        // again.
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write("[2025-01-01 10:00:00] extracted 3 memories\n");
    }
    ASSERT_TRUE(MemoryExtractionLog::ensureFileExists().ok());
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("[2025-01-01 10:00:00] extracted 3 memories\n"));
}

TEST_F(MemoryExtractionLogTest, ALogThatCannotBeCreatedSaysWhy)
{
    // A file where the logs folder should be.
    writeHomeFile(QStringLiteral(".local/share/Brindlow/logs"), "not a folder");
    const Result<void> made = MemoryExtractionLog::ensureFileExists();
    // On success failure() holds nothing and value_or supplies an empty text, so the checks below
    // fail cleanly instead of reading a missing value.
    const QString error = made.failure().value_or(QString());
    EXPECT_FALSE(made.ok());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// A file that cannot be opened reads as empty, which then fails the line count in the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST_F(MemoryExtractionLogTest, EntriesAreStampedAndWrittenInCallOrderCreatingTheFolder)
{
    const QString path = home() + QStringLiteral("/support/logs/memory-extraction.log");
    MemoryExtractionLog log(path);
    log.log(QStringLiteral("[dev] extraction started"));
    // The stamp belongs to the entry and not to each line, so the part after the line break is
    // expected without one.
    log.log(QStringLiteral("reply:\n{\"memories\": []}"));
    log.waitForPendingWrites();

    // Two entries make three lines, and the final newline adds an empty fourth piece to the split.
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    const QRegularExpression stamp(QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] "));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] [dev] extraction started")));
    EXPECT_TRUE(stamp.match(lines[1]).hasMatch());
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] reply:")));
    EXPECT_EQ(lines[2], QStringLiteral("{\"memories\": []}"));
    EXPECT_EQ(lines[3], QString());
}

TEST_F(MemoryExtractionLogTest, AnUnwritableLogLosesTheEntryQuietly)
{
    writeHomeFile(QStringLiteral("blocked"), "a file where the logs folder should be");
    MemoryExtractionLog log(home() + QStringLiteral("/blocked/memory-extraction.log"));
    // log() reports nothing to its caller; the test only requires that the call and the wait
    // return and that no file appears.
    log.log(QStringLiteral("lost"));
    log.waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/blocked/memory-extraction.log")));
}
