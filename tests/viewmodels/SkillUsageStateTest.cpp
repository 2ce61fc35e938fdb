/*
 * Checks the two halves of SkillUsageState: switching the usage hook, which is done off the
 * calling thread, and the counts and entries, which come from a log that is read on request.
 * finishHookWork waits for the hook requests made so far and hands over their results, so checks
 * of the hook's state come after it.
 */
#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"
#include "SkillUsageState.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

class SkillUsageStateTest : public TempHomeTest {
protected:
    // WriteOnly empties an existing file, so each call replaces the log. ASSERT_TRUE works only in
    // a function returning void, and its failure leaves this function alone, not the calling test.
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

    QObject receiver;
    QStringList problems;
    // This callback and the one for reading hold references to locals, so the queued work must be
    // finished before the test returns.
    const auto failed = [&problems](const Failure& problem) { problems << problem.message; };
    usage.setSkillUsageHook(true, &receiver, failed);
    usage.finishHookWork();
    EXPECT_TRUE(usage.hasSkillUsageHook());
    EXPECT_TRUE(QFileInfo(SkillUsageService::hookScriptPath()).isExecutable());

    usage.setSkillUsageHook(false, &receiver, failed);
    // An optional tells "not delivered yet" from a delivered false.
    std::optional<bool> read;
    // Asked without finishing the switch-off first, so the false it delivers shows that requests
    // run in the order they were made.
    usage.readSkillUsageHook(&receiver, [&read](bool on) { read = on; });
    EXPECT_FALSE(read) << "read off the calling thread, and handed over later";
    usage.finishHookWork();
    EXPECT_EQ(read, false) << "the reading comes after the change asked before it";
    EXPECT_FALSE(usage.hasSkillUsageHook());
    EXPECT_FALSE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
    EXPECT_TRUE(problems.isEmpty());

    // The file has to go first, since mkpath cannot create a folder where a file stands.
    QFile::remove(ClaudeSettingsService::settingsFilePath());
    QDir().mkpath(ClaudeSettingsService::settingsFilePath());
    usage.setSkillUsageHook(true, &receiver, failed);
    usage.finishHookWork();
    ASSERT_EQ(problems.size(), 1) << "a settings file that is a folder cannot be changed";
    EXPECT_TRUE(problems.first().contains(ClaudeSettingsService::settingsFilePath())) << problems.first().toStdString();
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
    // The log is already on disk, but the count is 0 until reloadUsage reads it.
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("pdf")), 0);

    usage.reloadUsage();
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("pdf")), 2);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("docs")), 1);
    EXPECT_EQ(usage.skillUsageCount(QStringLiteral("unused")), 0);
    EXPECT_EQ(usage.usageEntries(std::nullopt).size(), 3);
    // The bound is midnight UTC on 2 March, so the entry of 1 March drops out and those of 3 March
    // (pdf) and 2 March (docs) remain, in that order.
    const QList<SkillUsageEntry> recent =
        usage.usageEntries(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).skill, QStringLiteral("pdf"));
    EXPECT_EQ(recent.at(1).skill, QStringLiteral("docs"));
}
