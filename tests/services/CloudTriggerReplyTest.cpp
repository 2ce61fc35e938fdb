/*
 * Covers the reading of what the claude tool prints, from the outside in. First resultText takes
 * the text out of the printed object, then extractJSON finds JSON within that text, and
 * triggerList and trigger turn it into values. Each step reports failure instead of guessing, and
 * an empty list is kept apart from an unreadable reply. The last test covers the short explanation
 * shown when the tool fails.
 */
#include "CloudToolFailure.h"
#include "CloudTriggerReply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(CloudTriggerReplyTest, TheResultIsTheTextMemberOfTheOneJsonObjectPrinted)
{
    // An object marked is_error still gives its text, and an empty text is a result. Anything
    // printed before the object, a result that is not a string, or a byte that is not UTF-8 makes
    // the whole output unreadable.
    const struct {
        QByteArray output;
        std::optional<QString> result;
    } cases[] = {
        {R"({"type":"result","is_error":true,"result":"{\"data\":[]}"})", QStringLiteral("{\"data\":[]}")},
        {R"({"result":""})", QString()},
        {"", std::nullopt},
        {"Welcome back!\n{\"result\":\"x\"}", std::nullopt},
        {R"(["result"])", std::nullopt},
        {R"({"result":{"data":[]}})", std::nullopt},
        {R"({"other":"x"})", std::nullopt},
        {"{\"result\":\"\xff\"}", std::nullopt},
    };
    for (const auto& test : cases) {
        const auto outcome = CloudTriggerReply::resultText(test.output);
        if (test.result) {
            ASSERT_TRUE(outcome.ok()) << test.output.constData();
            EXPECT_EQ(outcome.value(), *test.result);
        } else {
            ASSERT_FALSE(outcome.ok()) << test.output.constData();
            EXPECT_EQ(outcome.reason().message, QStringLiteral("Failed to parse claude -p output"));
        }
    }
}

TEST(CloudTriggerReplyTest, ExtractJsonTakesTheWholeTextOrTheOutermostBraces)
{
    // The search takes everything from the first opening to the last closing brace. For {"a": }
    // {"b": 1} that span covers both objects and does not parse, and the second one is not tried
    // alone. In "} then {" the last closing brace comes before the first opening one, and a bare
    // 42 is neither object nor array.
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"  {\"a\": 1}\n", R"({"a":1})"},
        {"[1, 2]", "[1,2]"},
        {"Here you go:\n```json\n{\"data\": [{\"x\": {}}]}\n```\nDone.", R"({"data":[{"x":{}}]})"},
        {"} then {", nullptr},
        {"no json at all", nullptr},
        {"{ broken", nullptr},
        {"{\"a\": } {\"b\": 1}", nullptr},
        {"42", nullptr},
    };
    for (const auto& test : cases) {
        const std::optional<QJsonDocument> json = CloudTriggerReply::extractJSON(QString::fromUtf8(test.text));
        if (!test.json) {
            EXPECT_FALSE(json.has_value()) << test.text;
            continue;
        }
        ASSERT_TRUE(json.has_value()) << test.text;
        // The compact form drops the white space of the reply, so only the content is compared.
        EXPECT_EQ(json->toJson(QJsonDocument::Compact), QByteArray(test.json)) << test.text;
    }
}

TEST(CloudTriggerReplyTest, ListResultsReadAsTriggersOrNotAtAll)
{
    // A missing or null data member means no triggers, which is an answer; nullopt stands for a
    // reply that could not be read.
    EXPECT_EQ(CloudTriggerReply::triggerList(QStringLiteral("{}")), QList<CloudTrigger>());
    EXPECT_EQ(CloudTriggerReply::triggerList(QStringLiteral("{\"data\": null}")), QList<CloudTrigger>());
    EXPECT_EQ(CloudTriggerReply::triggerList(QStringLiteral("[]")), std::nullopt) << "an array is no list reply";
    EXPECT_EQ(CloudTriggerReply::triggerList(QStringLiteral("sorry")), std::nullopt);
    const std::optional<QList<CloudTrigger>> listed = CloudTriggerReply::triggerList(QStringLiteral(
        R"(The triggers: {"data": [{"id": "b", "name": "B", "cron_expression": "0 9 * * *", "enabled": true,
        "job_config": {"ccr": {}}}, {"id": "a", "name": "A", "cron_expression": "5 * * * *", "enabled": false,
        "job_config": {"ccr": {}}}]} -- end)"));
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 2);
    EXPECT_EQ(listed->at(0).id, QStringLiteral("b")) << "kept in the order received";
    // An id alone is not enough: a trigger that lacks its other required members is refused rather
    // than filled with blanks.
    EXPECT_EQ(CloudTriggerReply::trigger(QStringLiteral("{\"id\": \"a\"}")), std::nullopt);
}

TEST(CloudToolFailureTest, TheToolsLastLinesArePlainTextAndAKnownFailureSaysWhatToDo)
{
    // The error stream wins over plain output, but a result text in the printed JSON wins over
    // both. At most the last three lines that are not empty are kept, after colour codes, control
    // characters and text direction marks are removed. The last output is split into several
    // literals because the e of "evil" would otherwise be read as part of the hex escape.
    const struct {
        const char* output;
        const char* errors;
        const char* lines;
    } cases[] = {
        {"", "", ""},
        {"", "\x1b[31mError:\x1b[0m quota\x07 reached\r\n\n", "Error: quota reached"},
        {"a\nb\nc\nd\n", "", "b\nc\nd"},
        {"ignored", "  from the error stream  ", "from the error stream"},
        {R"({"result":"Not logged in"})", "noise", "Not logged in"},
        {"\xe2\x80\xae" "evil\xe2\x80\xac text", "", "evil text"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CloudToolFailure::lastLines(test.output, test.errors), QString::fromUtf8(test.lines)) << test.output;

    // The length is bounded as well as the number of lines: one line of 1000 characters comes back
    // as 301.
    EXPECT_EQ(CloudToolFailure::lastLines(QByteArray(1000, 'x'), {}).size(), 301);
    EXPECT_TRUE(CloudToolFailure::nextStep(QStringLiteral("Not logged in")).has_value());
    EXPECT_TRUE(CloudToolFailure::nextStep(QStringLiteral("Invalid API key")).has_value());
    // "catalog in use" contains the letters "log in", so the search for a login problem must not
    // match in the middle of a word.
    EXPECT_FALSE(CloudToolFailure::nextStep(QStringLiteral("catalog in use")).has_value());
    EXPECT_FALSE(CloudToolFailure::nextStep(QString()).has_value());
}
