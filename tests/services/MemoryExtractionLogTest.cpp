#include "AppPaths.h"
#include "MemoryExtractionLog.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QFileInfo>

class MemoryExtractionLogTest : public TempHomeTest {};

TEST_F(MemoryExtractionLogTest, AMissingLogIsCreatedEmptyAndAnExistingOneIsLeftAsItIs)
{
    const QString path = MemoryExtractionLog::logFilePath();
    EXPECT_EQ(path, AppPaths::appSupportDirectory() + QStringLiteral("/logs/memory-extraction.log"));
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(MemoryExtractionLog::ensureFileExists());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);

    {
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write("[2025-01-01 10:00:00] extracted 3 memories\n");
    }
    ASSERT_TRUE(MemoryExtractionLog::ensureFileExists());
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("[2025-01-01 10:00:00] extracted 3 memories\n"));
}

TEST_F(MemoryExtractionLogTest, ALogThatCannotBeCreatedSaysWhy)
{
    // A file where the logs folder should be.
    writeHomeFile(QStringLiteral(".local/share/Brindlow/logs"), "not a folder");
    QString error;
    EXPECT_FALSE(MemoryExtractionLog::ensureFileExists(&error));
    EXPECT_FALSE(error.isEmpty());
}
