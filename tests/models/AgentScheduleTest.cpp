/*
 * Checks how schedules and their execution history are turned into JSON and back, and how
 * schedules are labelled and tied to agent files. sampleSchedule() gives a complete record for
 * writing and comparing, while kValidEntry is JSON text that tests alter by replacing parts of it.
 * The decoding tests pin a difference between the two formats: a schedule list sets a bad entry
 * aside and keeps the others, whereas a history list with an incomplete record does not decode at
 * all.
 */
#include "AgentSchedule.h"
#include "ScheduleExecution.h"
#include "WhyNot.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Returns the same values on each call, fixed ID included, so two calls can be compared. createdAt
// carries 750 ms on purpose for the round trip: the file form holds whole seconds.
AgentSchedule sampleSchedule()
{
    AgentSchedule schedule;
    schedule.id = QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    schedule.agentName = QStringLiteral("reviewer");
    schedule.prompt = QStringLiteral("Check src/app\nthen report");
    schedule.scheduleType = ScheduleType::weekly(2, 9, 5);
    schedule.isEnabled = true;
    schedule.maxConcurrentSessions = 2;
    schedule.scope = AgentScope::Project;
    schedule.projectPath = QStringLiteral("/work/alpha");
    schedule.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 750), Qt::UTC);
    schedule.lastExecutedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 5), Qt::UTC);
    return schedule;
}

QByteArray listOf(const QByteArray& entry)
{
    return "[" + entry + "]";
}

// The closing brace is left off so that a test can append further members; whoever uses this has
// to add "}" before decoding.
const QByteArray kValidEntry = R"({"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","agentName":"a","prompt":"p",
"scheduleType":{"type":"daily","hour":9,"minute":0},"isEnabled":true,"maxConcurrentSessions":1,"scope":"user",
"createdAt":"2026-03-01T08:00:00Z")";

}  // namespace

TEST(AgentScheduleTest, TheFileFormIsPrettySortedWithEscapedSlashesAndReadsBackWithWholeSeconds)
{
    const AgentSchedule schedule = sampleSchedule();
    const QByteArray written = AgentSchedule::encodeList({schedule});
    // The comparison is byte for byte, so it also pins the alphabetical order of the members, the
    // spaces around the colons and the escaped slashes. lastError is unset in the sample and does
    // not appear. The two adjacent raw strings join to form "scheduleType".
    EXPECT_EQ(written, QByteArray(R"([
  {
    "agentName" : "reviewer",
    "createdAt" : "2026-03-01T08:00:00Z",
    "id" : "0A1B2C3D-0000-4000-8000-00000000ABCD",
    "isEnabled" : true,
    "lastExecutedAt" : "2026-03-02T09:05:00Z",
    "maxConcurrentSessions" : 2,
    "projectPath" : "\/work\/alpha",
    "prompt" : "Check src\/app\nthen report",
    "schedule)" R"(Type" : {
      "hour" : 9,
      "minute" : 5,
      "type" : "weekly",
      "weekday" : 2
    },
    "scope" : "project"
  }
])"));
    const auto read = valueOf(AgentSchedule::decodeList(written));
    ASSERT_TRUE(read.has_value());
    AgentSchedule expected = schedule;
    // The 750 ms of the sample are gone after reading, so 08:00:00.750 is expected back as
    // 08:00:00; the other fields must match.
    expected.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(read->schedules.value(0), expected);
    EXPECT_EQ(AgentSchedule::encodeList({}), QByteArray("[\n\n]"));
}

TEST(AgentScheduleTest, DecodingSetsABadEntryAsideWithItsReasonAndReadsTheOthers)
{
    // One way to spoil kValidEntry: the text to find, what to put in its place, and the exact
    // reason expected.
    struct Case {
        const char* label;
        QByteArray replace;
        QByteArray with;
        const char* error;
    };
    const Case cases[] = {
        {"unknown type", R"("type":"daily")", R"("type":"hourly")",
         "schedule 2: \"scheduleType\": Unknown schedule type: hourly"},
        {"daily without minute", R"(,"minute":0)", "", "schedule 2: \"scheduleType\": \"minute\" is missing"},
        {"no isEnabled", R"("isEnabled":true,)", "", "schedule 2: \"isEnabled\" is missing"},
        {"date as a number", R"("2026-03-01T08:00:00Z")", "794649600", "schedule 2: \"createdAt\" is not a date such as 2026-01-31T09:00:00Z"},
        {"fractional seconds", R"(08:00:00Z)", "08:00:00.5Z", "schedule 2: \"createdAt\" is not a date such as 2026-01-31T09:00:00Z"},
        {"fractional minutes", R"({"type":"daily","hour":9,"minute":0})", R"({"type":"interval","minutes":1.5})",
         "schedule 2: \"scheduleType\": \"minutes\" is not a whole number"},
        {"unknown scope", R"("scope":"user")", R"("scope":"team")", "schedule 2: \"scope\" is not project, user or cloud"},
        {"null required member", R"("prompt":"p")", R"("prompt":null)", "schedule 2: \"prompt\" is not a string"},
    };
    for (const Case& testCase : cases) {
        QByteArray entry = kValidEntry;
        entry.replace(testCase.replace, testCase.with);
        // A search text that matches nothing would leave the entry valid; this stops the test with
        // the label of the case at fault.
        ASSERT_NE(entry, kValidEntry) << testCase.label;
        // The bad entry stands between two good ones, so reading must go on after it, and
        // "schedule 2" in the reasons shows that entries are counted from 1.
        const QByteArray file = "[" + kValidEntry + "}," + entry + "}," + kValidEntry + "}]";
        const auto read = valueOf(AgentSchedule::decodeList(file));
        ASSERT_TRUE(read.has_value()) << testCase.label;
        EXPECT_EQ(read->schedules.size(), 2) << testCase.label;
        EXPECT_EQ(read->reasons, QStringList {QString::fromUtf8(testCase.error)}) << testCase.label;
        // Written again, the entry that did not read is there as it was.
        ASSERT_EQ(read->unreadable.size(), 1) << testCase.label;
        // Saving must not lose what could not be read: the entry set aside is encoded with the
        // good schedules and has to come out of a second decoding unchanged.
        const auto again = valueOf(AgentSchedule::decodeList(AgentSchedule::encodeList(read->schedules, read->unreadable)));
        ASSERT_TRUE(again.has_value()) << testCase.label;
        EXPECT_EQ(again->unreadable, read->unreadable) << testCase.label;
        EXPECT_EQ(again->schedules, read->schedules) << testCase.label;
    }
    // Here the file as a whole is no list, so nothing can be set aside: decoding fails and must
    // give a reason that is not empty.
    for (const QByteArray& notAList : {QByteArray("{}"), QByteArray("[{"), QByteArray("nonsense")}) {
        const auto decoded = AgentSchedule::decodeList(notAList);
        EXPECT_FALSE(valueOf(decoded).has_value()) << notAList.constData();
        EXPECT_FALSE(decoded.failure().value_or(QString()).isEmpty()) << notAList.constData();
    }

    // Any whole number of minutes reads and is written back as it was.
    for (const qint64 minutes : {qint64(0), qint64(-5), qint64(-4503599627370496), qint64(4503599627370496)}) {
        QByteArray entry = kValidEntry;
        entry.replace(R"({"type":"daily","hour":9,"minute":0})",
                      R"({"type":"interval","minutes":)" + QByteArray::number(minutes) + "}");
        const auto read = valueOf(AgentSchedule::decodeList(listOf(entry + "}")));
        ASSERT_TRUE(read.has_value()) << minutes;
        ASSERT_EQ(read->schedules.size(), 1) << minutes;
        EXPECT_EQ(read->schedules.first().scheduleType, ScheduleType::interval(minutes));
        EXPECT_TRUE(AgentSchedule::encodeList(read->schedules).contains("\"minutes\" : " + QByteArray::number(minutes)))
            << minutes;
    }

    // What the reader forgives: extra members, a null optional, a lower-case id, extra keys of other cases.
    QByteArray lenient = kValidEntry;
    // "minutes" belongs to the interval type, so a daily schedule has to ignore it and still
    // compare equal to daily(9, 0).
    lenient.replace(R"("minute":0)", R"("minute":0,"minutes":5)");
    lenient.replace("0A1B2C3D", "0a1b2c3d");
    const auto read = valueOf(AgentSchedule::decodeList(listOf(lenient + R"(,"projectPath":null,"colour":"red"})")));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->unreadable.isEmpty());
    EXPECT_EQ(read->schedules.value(0).scheduleType, ScheduleType::daily(9, 0));
    EXPECT_FALSE(read->schedules.value(0).projectPath.has_value());
    // A null projectPath reads as unset, and an unset optional is left out when written, so the
    // null does not come back.
    EXPECT_FALSE(AgentSchedule::encodeList(read->schedules).contains("projectPath"));
}

TEST(AgentScheduleTest, LabelsAndAgentFiles)
{
    // Hours are not rolled up into days, so 1500 minutes give 25h, and a zero part is dropped: 60
    // gives "1h" but 61 gives "1h 1min". Weekdays run from 1 for Sunday to 7 for Saturday; 0 and 8
    // show "?". An hour or minute out of range is printed as it is.
    const std::pair<ScheduleType, const char*> labels[] = {
        {ScheduleType::interval(45), "Every 45min"}, {ScheduleType::interval(0), "Every 0min"},
        {ScheduleType::interval(-5), "Every -5min"}, {ScheduleType::interval(59), "Every 59min"},
        {ScheduleType::interval(60), "Every 1h"},    {ScheduleType::interval(61), "Every 1h 1min"},
        {ScheduleType::interval(1500), "Every 25h"}, {ScheduleType::daily(9, 5), "Daily 09:05"},
        {ScheduleType::daily(25, -1), "Daily 25:-1"}, {ScheduleType::weekly(1, 23, 59), "Weekly Sun 23:59"},
        {ScheduleType::weekly(7, 9, 0), "Weekly Sat 09:00"}, {ScheduleType::weekly(0, 9, 0), "Weekly ? 09:00"},
        {ScheduleType::weekly(8, 9, 0), "Weekly ? 09:00"},
    };
    for (const auto& [type, label] : labels)
        EXPECT_EQ(type.displayName(), QString::fromUtf8(label));

    AgentSchedule schedule = sampleSchedule();
    EXPECT_EQ(schedule.agentFilePath(), QStringLiteral("/work/alpha/.claude/agents/reviewer.md"));
    // Project scope needs a project path, so without one there is no agent file. User scope then
    // finds one under the home folder with the path still unset, and cloud scope has none.
    schedule.projectPath.reset();
    EXPECT_FALSE(schedule.agentFilePath().has_value());
    schedule.scope = AgentScope::User;
    EXPECT_EQ(schedule.agentFilePath(), QDir::homePath() + QStringLiteral("/.claude/agents/reviewer.md"));
    schedule.scope = AgentScope::Cloud;
    EXPECT_FALSE(schedule.agentFilePath().has_value());

    AgentSchedule other = sampleSchedule();
    other.lastError = QStringLiteral("Failed to start session");
    // lastError takes part in equality, so a schedule that differs only in its last failure counts
    // as changed.
    EXPECT_NE(other, sampleSchedule());
}

TEST(AgentScheduleTest, HistoryRecordsRoundTripCompactAndNeedTheCatchUpMark)
{
    ScheduleExecution execution;
    execution.scheduleId = QUuid::createUuid();
    execution.agentName = QStringLiteral("a/b");
    execution.executedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    execution.status = ScheduleExecution::ExecutionStatus::Skipped;
    execution.errorMessage = QStringLiteral("Concurrency limit reached");
    const QByteArray written = ScheduleExecution::encodeList({execution});
    EXPECT_FALSE(written.contains(' ') && written.contains(": "));
    // The slash is escaped as in the schedule file, but here no space surrounds the colon.
    EXPECT_TRUE(written.contains(R"("agentName":"a\/b")"));
    const auto read = valueOf(ScheduleExecution::decodeList(written));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value(0).errorMessage, execution.errorMessage);
    EXPECT_EQ(read->value(0).executedAt, execution.executedAt);
    EXPECT_FALSE(read->value(0).sessionId.has_value());

    QByteArray withoutMark = written;
    // The member may be followed or preceded by a comma, so both forms are tried to keep the JSON
    // well formed; the check after them makes sure that one matched.
    withoutMark.replace(R"(,"isCatchUp":false)", "");
    withoutMark.replace(R"("isCatchUp":false,)", "");
    ASSERT_NE(withoutMark, written);
    EXPECT_FALSE(valueOf(ScheduleExecution::decodeList(withoutMark)).has_value());
}
