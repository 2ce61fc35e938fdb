#include "SessionHistoryService.h"
#include "TempHomeTest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class SessionHistoryServiceTest : public TempHomeTest {};

TEST_F(SessionHistoryServiceTest, AStartIsRecordedAtTheFrontWithItsProjectFolder)
{
    SessionHistoryService history;
    AgentSession first;
    first.id = QUuid::createUuid();
    first.agentName = QStringLiteral("writer");
    first.customName = QStringLiteral("my tab");
    first.agentFilePath = QStringLiteral("/work/app/.claude/agents/writer.md");
    first.startedAt = QDateTime::currentDateTime();
    first.cliProviderType = CLIProviderType::Codex;
    history.recordSessionStart(first);

    AgentSession second = first;
    second.id = QUuid::createUuid();
    second.workingDirectory = QStringLiteral("/elsewhere");
    history.recordSessionStart(second);

    ASSERT_EQ(history.records().size(), 2);
    EXPECT_EQ(history.records().at(0).id, second.id);
    EXPECT_EQ(history.records().at(0).projectPath, QStringLiteral("/elsewhere"));
    const SessionRecord& record = history.records().at(1);
    EXPECT_EQ(record.agentName, QStringLiteral("writer"));
    EXPECT_EQ(record.projectPath, QStringLiteral("/work/app/"));
    EXPECT_EQ(record.cliProviderType, CLIProviderType::Codex);
    EXPECT_FALSE(record.endedAt || record.exitCode || record.claudeResumeId || record.memoryExtracted);
}

TEST_F(SessionHistoryServiceTest, FinalisingOnlyFillsWhatIsStillEmpty)
{
    SessionHistoryService history;
    AgentSession session;
    session.id = QUuid::createUuid();
    history.recordSessionStart(session);

    history.finalizeSession(session.id, std::nullopt, QStringLiteral("resume-1"), std::nullopt);
    const QDateTime endedAt = *history.records().first().endedAt;
    history.finalizeSession(session.id, 256, QStringLiteral("resume-2"), std::nullopt);
    history.finalizeSession(QUuid::createUuid(), 1, QStringLiteral("other"), std::nullopt);
    const SessionRecord& record = history.records().first();
    EXPECT_EQ(record.endedAt, endedAt);
    EXPECT_EQ(record.exitCode, 256);
    EXPECT_EQ(record.claudeResumeId, QStringLiteral("resume-1"));

    history.setInitialPrompt(session.id, QStringLiteral("  ") + QString(130, QLatin1Char('x')) + QStringLiteral("\n"));
    history.setInitialPrompt(session.id, QStringLiteral("later"));
    EXPECT_EQ(history.records().first().initialPrompt, QString(120, QLatin1Char('x')));

    history.clearResumeId(session.id);
    EXPECT_FALSE(history.records().first().claudeResumeId.has_value());
}

TEST_F(SessionHistoryServiceTest, TheProjectFolderOfAnAgentFile)
{
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("/work/app/.claude/agents/a.md"), QStringLiteral("/work/app/")},
        {QStringLiteral("/work/app/x/y/a.md"), QStringLiteral("/work/app/")},
        {home() + QStringLiteral("/.claude/agents/a.md"), std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(SessionRecord::deriveProjectPath(path), expected) << path.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(SessionHistoryServiceTest, DeletingRemovesEveryRecordWithTheIdAndAnnouncesIt)
{
    SessionHistoryService history;
    AgentSession kept;
    kept.id = QUuid::createUuid();
    AgentSession deleted;
    deleted.id = QUuid::createUuid();
    history.recordSessionStart(deleted);
    history.recordSessionStart(kept);
    history.recordSessionStart(deleted);
    QSignalSpy announced(&history, &SessionHistoryService::recordsChanged);

    history.deleteRecord(deleted.id);
    ASSERT_EQ(history.records().size(), 1);
    EXPECT_EQ(history.records().first().id, kept.id);
    EXPECT_EQ(announced.count(), 1);

    history.deleteRecord(QUuid::createUuid());
    EXPECT_EQ(history.records().size(), 1);

    // The id may be read from the list that the deletion rearranges.
    history.recordSessionStart(deleted);
    history.recordSessionStart(kept);
    history.recordSessionStart(deleted);
    history.deleteRecord(history.records().first().id);
    ASSERT_EQ(history.records().size(), 2);
    EXPECT_EQ(history.records().at(0).id, kept.id);
    EXPECT_EQ(history.records().at(1).id, kept.id);
}
