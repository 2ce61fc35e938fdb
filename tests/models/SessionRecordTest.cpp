/*
 * Checks that lists of session records survive the trip through SessionRecord's JSON form, and
 * pins what that form looks like on disk. Two builders supply the smallest and the fullest record
 * for round trips through encodeList and decodeList. fileWith writes JSON by hand instead, so that
 * decodeList can be tried on input the encoder would not produce.
 */
#include "SessionRecord.h"

#include "QtPrinters.h"
#include "WhyNot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// QUuid's own text form is lower case and in braces, so getting this exact text back takes a
// conversion in the encoder.
const char* const kId = "6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60";

SessionRecord minimalRecord()
{
    SessionRecord record;
    record.id = QUuid(QString::fromLatin1(kId));
    record.agentName = QStringLiteral("writer");
    record.startedAt = QDateTime(QDate(2026, 3, 9), QTime(8, 15, 42), Qt::UTC);
    return record;
}

SessionRecord completeRecord()
{
    SessionRecord record = minimalRecord();
    record.agentFilePath = QStringLiteral("/work/app/.claude/agents/writer.md");
    record.projectPath = QStringLiteral("/work/app/");
    record.endedAt = QDateTime(QDate(2026, 3, 9), QTime(9, 0, 1), Qt::UTC);
    record.claudeResumeId = QStringLiteral("0d6c8a6e-3a7e-4f6b-9d55-5f3c1e2b7a10");
    record.exitCode = -15;
    record.cliProviderType = CLIProviderType::Codex;
    record.isScheduledSession = true;
    record.initialPrompt = QStringLiteral("fix the build");
    // Set to false, which must read back differently from the unset field of minimalRecord.
    record.memoryExtracted = false;
    return record;
}

// A file of one record: the required members, then `members`.
QByteArray fileWith(const QString& members, const QString& id = QString::fromLatin1(kId))
{
    // The template has no comma before `members`, so a non-empty argument must begin with one.
    // Filling both places in a single arg call keeps a percent sign in `members` from being taken
    // as a marker.
    return QStringLiteral(R"([{"id":"%1","agentName":"writer","startedAt":"2026-03-09T08:15:42Z",)"
                          R"("isScheduledSession":false%2}])")
        .arg(id, members)
        .toUtf8();
}

}  // namespace

TEST(SessionRecordTest, ARecordWithoutOptionalFieldsWritesFourMembers)
{
    const QByteArray bytes = SessionRecord::encodeList({minimalRecord()});
    const QJsonObject object = QJsonDocument::fromJson(bytes).array().first().toObject();
    // QJsonObject returns its keys sorted, so this checks which members exist and not the order
    // they were written in.
    EXPECT_EQ(object.keys(), (QStringList {"agentName", "id", "isScheduledSession", "startedAt"}));
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), QString::fromLatin1(kId));
    EXPECT_EQ(object.value(QStringLiteral("startedAt")).toString(), QStringLiteral("2026-03-09T08:15:42Z"));
    EXPECT_EQ(valueOf(SessionRecord::decodeList(bytes)), QList<SessionRecord> {minimalRecord()});
}

TEST(SessionRecordTest, EveryFieldReadsBackAndTheFileIsIndentedWithEscapedSlashes)
{
    const QByteArray bytes = SessionRecord::encodeList({completeRecord(), minimalRecord()});
    EXPECT_EQ(valueOf(SessionRecord::decodeList(bytes)), (QList<SessionRecord> {completeRecord(), minimalRecord()}));
    EXPECT_TRUE(bytes.contains("\n        \"agentName\": \"writer\",\n")) << bytes.toStdString();
    // The backslashes are part of the expected bytes, as this is a raw literal. QJsonDocument does
    // not escape slashes by itself.
    EXPECT_TRUE(bytes.contains(R"("projectPath": "\/work\/app\/")"));
    EXPECT_TRUE(bytes.contains(R"("exitCode": -15)"));
    EXPECT_TRUE(bytes.contains(R"("cliProviderType": "codex")"));
    EXPECT_TRUE(bytes.contains(R"("memoryExtracted": false)"));
    EXPECT_FALSE(bytes.contains("null"));
}

TEST(SessionRecordTest, ReadingTakesOnlyWhatTheFileFormAllows)
{
    struct Case {
        const char* label;
        QByteArray json;
        bool decodes;
    };
    // Takes the comma out with the member, so the text stays valid JSON and only the missing
    // member can cause the refusal.
    const QByteArray withoutScheduleMark = fileWith(QString()).replace(R"(,"isScheduledSession":false)", "");
    // Null in an optional member counts as absent, while a value of the wrong type rejects the
    // file. 4294967296 is 2^32 and would become 0 if cut to 32 bits, so the range has to be
    // checked before converting.
    const Case cases[] = {
        {"required members only", fileWith(QString()), true},
        {"null optionals", fileWith(R"(,"endedAt":null,"exitCode":null,"memoryExtracted":null,"cliProviderType":null)"), true},
        {"unknown member", fileWith(R"(,"colour":"red")"), true},
        {"lower-case id", fileWith(QString(), QString::fromLatin1(kId).toLower()), true},
        {"id of another form", fileWith(QString(), QStringLiteral("{6f1c3b0a-8d8e-4c71-9e0a-1b2c3d4e5f60}")), false},
        {"no isScheduledSession", withoutScheduleMark, false},
        {"fractional seconds", fileWith(R"(,"endedAt":"2026-03-09T09:00:01.500Z")"), false},
        {"time-zone offset", fileWith(R"(,"endedAt":"2026-03-09T10:00:01+01:00")"), false},
        {"unknown tool", fileWith(R"(,"cliProviderType":"gemini")"), false},
        {"exit status with a fraction", fileWith(R"(,"exitCode":1.5)"), false},
        {"exit status out of range", fileWith(R"(,"exitCode":4294967296)"), false},
        {"resume id of another type", fileWith(R"(,"claudeResumeId":7)"), false},
        {"memory mark of another type", fileWith(R"(,"memoryExtracted":"yes")"), false},
        {"not an array", "{}", false},
        {"empty", "", false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(valueOf(SessionRecord::decodeList(item.json)).has_value(), item.decodes) << item.label;

    const auto nullOptionals = valueOf(SessionRecord::decodeList(fileWith(R"(,"memoryExtracted":null)")));
    ASSERT_TRUE(nullOptionals);
    EXPECT_FALSE(nullOptionals->first().memoryExtracted.has_value());
    // Drops the closing bracket of a valid one-record file and appends a second record that has
    // only an id.
    const auto mixed = valueOf(SessionRecord::decodeList(fileWith(QString()).chopped(1) + R"(,{"id":"x"}])"));
    EXPECT_FALSE(mixed.has_value()) << "one bad record rejects the whole list";
}
