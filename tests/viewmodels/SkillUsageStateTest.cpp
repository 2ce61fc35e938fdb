#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"
#include "SkillUsageState.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

class SkillUsageStateTest : public TempHomeTest {
protected:
    static void writeLog(const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(SkillUsageService::logFilePath()).path());
        QFile log(SkillUsageService::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(content);
    }
};

TEST_F(SkillUsageStateTest, TheHookSwitchesOnAndOffAndIsReadBackFromTheSettingsFile)
{
    SkillUsageService service(ClaudeSettingsService::shared());
    SkillUsageState usage(service, ClaudeSettingsService::shared());
    EXPECT_FALSE(usage.hasSkillUsageHook());

    usage.setSkillUsageHook(true);
    EXPECT_TRUE(usage.hasSkillUsageHook());
    EXPECT_TRUE(QFileInfo(SkillUsageService::hookScriptPath()).isExecutable());

    usage.setSkillUsageHook(false);
    EXPECT_FALSE(usage.hasSkillUsageHook());
    EXPECT_FALSE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
}

TEST_F(SkillUsageStateTest, CountsAndEntriesChangeOnlyWhenTheLogIsReadAgain)
{
    writeLog("{\"timestamp\": \"2026-03-01T09:30:05Z\", \"skill\": \"pdf\"}\n"
             "{\"timestamp\": \"2026-03-03T09:30:05Z\", \"skill\": \"pdf\"}\n"
             "{\"timestamp\": \"2026-03-02T09:30:05Z\", \"skill\": \"docs\"}\n");
    SkillUsageService service(ClaudeSettingsService::shared());
    SkillUsageState usage(service, ClaudeSettingsService::shared());
    QSignalSpy counts(&usage, &SkillUsageState::usageCountsChanged);
    QSignalSpy entries(&usage, &SkillUsageState::usageEntriesChanged);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("pdf")), 0);

    usage.reloadUsage();
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("pdf")), 2);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("docs")), 1);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("unused")), 0);
    EXPECT_EQ(usage.usageEntries(std::nullopt).size(), 3);
    const QList<SkillUsageEntry> recent =
        usage.usageEntries(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).skill, QStringLiteral("pdf"));
    EXPECT_EQ(recent.at(1).skill, QStringLiteral("docs"));
}
