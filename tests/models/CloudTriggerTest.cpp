/*
 * Checks how cloud trigger records are read from JSON and how a request to create one is built.
 * The reading tests start from one complete trigger and change a single key through withKey(), so
 * a failure points at that key. Reading is strict: a missing required key or a wrong type, even
 * deep inside, makes the whole record nullopt, while nulls in optional keys and unknown keys are
 * accepted. Timestamps stay text in the record and are parsed on request.
 */
#include "CloudTrigger.h"
#include "CloudTriggerCreateRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A trigger as the service describes it, with every record filled in.
const QByteArray kFullTrigger = R"({
  "id": "trig_01AbC",
  "name": "Nightly \"triage\"",
  "cron_expression": "0 9 * * 1-5",
  "enabled": true,
  "persist_session": false,
  "job_config": {"ccr": {
    "environment_id": "env_42",
    "session_context": {"model": "claude-sonnet-4-6", "allowed_tools": ["Bash", "Read"], "append_system_prompt": "Be brief"},
    "events": [{"data": {"uuid": "3f2a", "session_id": "", "type": "user", "parent_tool_use_id": null,
                         "message": {"content": "Triage new issues", "role": "user"}}},
               {"data": {"message": {"content": "second", "role": "user"}}}]}},
  "mcp_connections": [{"name": "tracker", "url": "https://mcp.example/tracker"}],
  "created_at": "2025-06-01T09:00:00.000Z",
  "updated_at": "2025-06-02T10:00:00.123456Z",
  "next_run_at": "2025-06-03T09:00:00.000+09:00",
  "creator": {"id": "u1", "name": "Ada", "email": "ada@example.com"},
  "unknown_key": {"anything": [1, 2]}
})";

// Text that doesn't parse gives an empty object, not an error. A typo in a test's JSON therefore
// shows up as a trigger that lacks its required keys.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The full trigger with one key set to `value` (JSON text), or removed when `value` is null.
std::optional<CloudTrigger> withKey(const QString& key, const char* value)
{
    QJsonObject trigger = object(kFullTrigger);
    // QJsonDocument takes an object or an array at the top level, so a bare value such as 12 is
    // wrapped as [12] and taken out again. The text "null" stores a JSON null under the key, which
    // is a different case from a null pointer, which removes the key.
    if (value)
        trigger.insert(key, QJsonDocument::fromJson(QByteArray("[") + value + "]").array().first());
    else
        trigger.remove(key);
    return CloudTrigger::fromJson(trigger);
}

}  // namespace

TEST(CloudTriggerTest, ReadsEveryFieldOfARealShapedTrigger)
{
    const std::optional<CloudTrigger> trigger = CloudTrigger::fromJson(object(kFullTrigger));
    // The checks below dereference the optional, so the test has to stop here if the read failed.
    ASSERT_TRUE(trigger.has_value());
    EXPECT_EQ(trigger->id, QStringLiteral("trig_01AbC"));
    EXPECT_EQ(trigger->name, QStringLiteral("Nightly \"triage\""));
    EXPECT_EQ(trigger->cronExpression, QStringLiteral("0 9 * * 1-5"));
    EXPECT_TRUE(trigger->enabled);
    EXPECT_EQ(trigger->persistSession, false);
    const CloudTrigger::JobConfig::CCR& ccr = trigger->jobConfig.ccr;
    EXPECT_EQ(ccr.environmentId, QStringLiteral("env_42"));
    ASSERT_TRUE(ccr.sessionContext.has_value());
    EXPECT_EQ(ccr.sessionContext->allowedTools, (QStringList {QStringLiteral("Bash"), QStringLiteral("Read")}));
    EXPECT_EQ(ccr.sessionContext->appendSystemPrompt, QStringLiteral("Be brief"));
    ASSERT_EQ(ccr.events->size(), 2);
    const auto& data = *ccr.events->first().data;
    EXPECT_EQ(data.uuid, QStringLiteral("3f2a"));
    // The empty session_id reads as an empty string, while the null parent_tool_use_id reads as
    // nullopt; the two must not be merged.
    EXPECT_EQ(data.sessionId, QString());
    EXPECT_EQ(data.type, QStringLiteral("user"));
    EXPECT_EQ(data.parentToolUseId, std::nullopt);
    // The fixture holds two events, and the prompt comes from the first one; "second" must not
    // appear here.
    EXPECT_EQ(trigger->prompt(), QStringLiteral("Triage new issues"));
    EXPECT_EQ(trigger->model(), QStringLiteral("claude-sonnet-4-6"));
    EXPECT_EQ(trigger->mcpConnections->first().url, QStringLiteral("https://mcp.example/tracker"));
    EXPECT_EQ(trigger->updatedAt, QStringLiteral("2025-06-02T10:00:00.123456Z"));
    EXPECT_EQ(trigger->creator->email, QStringLiteral("ada@example.com"));

    EXPECT_EQ(CloudTrigger::parseTimestamp(trigger->createdAt),
              QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC));
    // The offset is applied: 09:00 at +09:00 is 00:00 UTC on the same day.
    EXPECT_EQ(CloudTrigger::parseTimestamp(trigger->nextRunAt), QDateTime(QDate(2025, 6, 3), QTime(0, 0), Qt::UTC));
}

TEST(CloudTriggerTest, RequiredKeysAndWrongTypesFailTheRecordWhileNullsAndExtrasDoNot)
{
    // A null `value` means the key is missing, and "null" means it is present as JSON null. For a
    // required key such as id the null fails, for creator or persist_session it passes. Types
    // aren't converted, so neither "true" in quotes nor 1 will do for enabled. job_config must
    // contain ccr, yet ccr itself may be empty. The last two rows put the wrong type several
    // levels down and still lose the whole record.
    const struct {
        const char* key;
        const char* value;
        bool reads;
    } cases[] = {
        {"cron_expression", nullptr, false},
        {"job_config", nullptr, false},
        {"id", "null", false},
        {"enabled", "\"true\"", false},
        {"enabled", "1", false},
        {"name", "7", false},
        {"job_config", "{}", false},
        {"persist_session", "\"no\"", false},
        {"created_at", "12", false},
        {"mcp_connections", "[{\"name\": 3}]", false},
        {"creator", "null", true},
        {"persist_session", "null", true},
        {"mcp_connections", nullptr, true},
        {"extra_thing", "{\"x\": 1}", true},
        {"job_config", R"({"ccr": {}})", true},
        {"job_config", R"({"ccr": {"events": [{"data": {"message": {"content": 5}}}]}})", false},
        {"job_config", R"({"ccr": {"session_context": {"allowed_tools": ["Bash", 3]}}})", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(withKey(QString::fromLatin1(test.key), test.value).has_value(), test.reads)
            << test.key << " = " << (test.value ? test.value : "(missing)");
    }
}

TEST(CloudTriggerTest, CamelCaseKeysReadLikeTheirSnakeCaseForm)
{
    const std::optional<CloudTrigger> snake = CloudTrigger::fromJson(object(R"({"id": "t", "name": "n",
        "cron_expression": "0 9 * * *", "enabled": false, "job_config": {"ccr": {"environment_id": "e"}},
        "next_run_at": "x"})"));
    const std::optional<CloudTrigger> camel = CloudTrigger::fromJson(object(R"({"id": "t", "name": "n",
        "cronExpression": "0 9 * * *", "enabled": false, "jobConfig": {"ccr": {"environmentId": "e"}},
        "nextRunAt": "x"})"));
    // Two failed reads would both be nullopt and compare equal, so one of them must be known to
    // have succeeded before the comparison means anything.
    ASSERT_TRUE(snake.has_value());
    EXPECT_EQ(snake, camel);
    // "x" is no timestamp, but the record keeps it, because reading a trigger doesn't parse its
    // dates.
    EXPECT_EQ(snake->nextRunAt, QStringLiteral("x"));
}

TEST(CloudTriggerTest, PromptAndModelAreAbsentWhenAnyStepOfTheirPathIs)
{
    // The rows break the path to the prompt one step later each time: no event, no data, no
    // message, no content. An empty string at the end of the path still counts as present, so
    // content "" has a prompt and model "" has a model.
    const struct {
        const char* ccr;
        bool hasPrompt;
        bool hasModel;
    } cases[] = {
        {R"({"events": []})", false, false},
        {R"({"events": [{}]})", false, false},
        {R"({"events": [{"data": {}}], "session_context": {}})", false, false},
        {R"({"events": [{"data": {"message": {"role": "user"}}}], "session_context": {"model": ""}})", false, true},
        {R"({"events": [{"data": {"message": {"content": ""}}}]})", true, false},
    };
    for (const auto& test : cases) {
        const std::optional<CloudTrigger> trigger = withKey(
            QStringLiteral("job_config"), (QByteArray(R"({"ccr": )") + test.ccr + "}").constData());
        // These are all valid triggers: a gap on the path to the prompt or model must not fail the
        // read itself.
        ASSERT_TRUE(trigger.has_value()) << test.ccr;
        EXPECT_EQ(trigger->prompt().has_value(), test.hasPrompt) << test.ccr;
        EXPECT_EQ(trigger->model().has_value(), test.hasModel) << test.ccr;
    }
}

TEST(CloudTriggerTest, ListResponseReadsItsDataAndFailsWithAnyTriggerThatDoesNot)
{
    // A response without data, or with null, is still a valid response whose list is absent, which
    // differs from a failed read.
    EXPECT_EQ(CloudTriggerListResponse::fromJson(object("{}"))->data, std::nullopt);
    EXPECT_EQ(CloudTriggerListResponse::fromJson(object(R"({"data": null})"))->data, std::nullopt);
    EXPECT_EQ(CloudTriggerListResponse::fromJson(object("{\"data\": [" + kFullTrigger + "]}"))->data->size(), 1);
    // One good trigger doesn't save the list: {"id": "x"} lacks its required keys, so the whole
    // response fails instead of coming back one trigger short.
    EXPECT_FALSE(CloudTriggerListResponse::fromJson(object("{\"data\": [" + kFullTrigger + R"(, {"id": "x"}]})"))
                     .has_value());
    EXPECT_FALSE(CloudTriggerListResponse::fromJson(object(R"({"data": {}})")).has_value());
}

TEST(CloudTriggerTest, TimestampsNeedTheirFractionOfASecond)
{
    // One digit is enough, and it counts as a decimal fraction: .5 is 500 milliseconds, not 5.
    EXPECT_EQ(CloudTrigger::parseTimestamp(QStringLiteral("2025-06-01T09:00:00.5Z")),
              QDateTime(QDate(2025, 6, 1), QTime(9, 0, 0, 500), Qt::UTC));
    // A time without a fraction is refused, although it is valid ISO 8601, and so is a dot with no
    // digits after it.
    for (const char* text : {"2025-06-01T09:00:00Z", "2025-06-01", "2025-06-01T09:00:00.Z", ""})
        EXPECT_EQ(CloudTrigger::parseTimestamp(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(CloudTrigger::parseTimestamp(std::nullopt), std::nullopt);
}

TEST(CloudTriggerTest, ABuiltRequestCarriesOneUserEventWithAFreshIdentifier)
{
    const CloudTriggerCreateRequest request = CloudTriggerCreateRequest::build(
        QStringLiteral("Digest"), QStringLiteral("0 9 * * *"), false, QStringLiteral("Summarise"), QStringLiteral("opus"),
        QString());
    EXPECT_EQ(request.name, QStringLiteral("Digest"));
    EXPECT_FALSE(request.enabled);
    const CloudTrigger::JobConfig::CCR& ccr = request.jobConfig.ccr;
    EXPECT_EQ(ccr.environmentId, QString()) << "an empty environment stays present";
    EXPECT_EQ(ccr.sessionContext->model, QStringLiteral("opus"));
    EXPECT_EQ(ccr.sessionContext->allowedTools,
              (QStringList {"Bash", "Read", "Write", "Edit", "Glob", "Grep", "WebFetch", "WebSearch"}));
    EXPECT_EQ(ccr.sessionContext->appendSystemPrompt, std::nullopt);
    // Calling first() on an empty list is not allowed, so the size is asserted before the event is
    // read.
    ASSERT_EQ(ccr.events->size(), 1);
    const auto& data = *ccr.events->first().data;
    // The identifier must be lower-case hex in groups of 8-4-4-4-12 without braces.
    // QUuid::toString() adds braces by default, so that form would fail here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(*data.uuid)
                    .hasMatch())
        << data.uuid->toStdString();
    EXPECT_EQ(data.sessionId, QString());
    EXPECT_EQ(data.type, QStringLiteral("user"));
    EXPECT_EQ(data.message->content, QStringLiteral("Summarise"));
    EXPECT_EQ(data.message->role, QStringLiteral("user"));

    const CloudTriggerCreateRequest again = CloudTriggerCreateRequest::build(
        QStringLiteral("Digest"), QStringLiteral("0 9 * * *"), false, QStringLiteral("Summarise"), QStringLiteral("opus"),
        QString());
    // Both calls get the same arguments, so a difference has to come from something build() makes
    // itself, such as the uuid.
    EXPECT_NE(again, request);
}
