/*
 * Feeds hand-written stream lines to the reply parser and raw byte pieces to the line splitter,
 * and checks what each gives back. The parser tests carry one ChatParseState from call to call,
 * since text, the open tool use and the session id build up there; the splitter keeps an
 * unfinished line inside itself between pushes. Text and tool input arrive as deltas, a stop event
 * closes a tool use, and a result line can supply the text and the session id. Line order
 * therefore matters within a test.
 */
#include "ChatLineSplitter.h"
#include "ChatStreamParser.h"

#include <gtest/gtest.h>

namespace {

// The text goes into the JSON string as it stands, so a quote or backslash in it must already be
// escaped by the caller. The closing part ends the string and then the delta, the event and the
// line.
QByteArray delta(const char* text)
{
    return QByteArray(R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":")")
           + text + R"("}}})";
}

// The body must be a complete JSON object; it becomes the value of the event member.
QByteArray event(const QByteArray& body)
{
    return R"({"type":"stream_event","event":)" + body + "}";
}

}  // namespace

TEST(ChatStreamParserTest, TextDeltasJoinAndEachGivesTheTextSoFar)
{
    ChatParseState state;
    ASSERT_TRUE(ChatStreamParser::parseLine(delta("Hello"), state));
    EXPECT_EQ(state.currentText, QStringLiteral("Hello"));
    ASSERT_TRUE(ChatStreamParser::parseLine(delta(" world"), state));
    EXPECT_EQ(state.currentText, QStringLiteral("Hello world"));
    EXPECT_TRUE(state.completedToolUses.isEmpty());
}

TEST(ChatStreamParserTest, AToolUseIsCompleteOnlyAfterItsStop)
{
    ChatParseState state;
    ASSERT_TRUE(ChatStreamParser::parseLine(
        event(R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"t1","name":"Grep"}})"), state));
    ASSERT_TRUE(ChatStreamParser::parseLine(
        event(R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{\"pattern\":"}})"), state));
    ASSERT_TRUE(ChatStreamParser::parseLine(
        event(R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":" \"TODO\"}"}})"), state));
    EXPECT_TRUE(state.completedToolUses.isEmpty()) << "an open tool use is not shown";
    ASSERT_TRUE(ChatStreamParser::parseLine(event(R"({"type":"content_block_stop"})"), state));
    ASSERT_EQ(state.completedToolUses.size(), 1);
    const ChatToolUse& grep = state.completedToolUses.first();
    EXPECT_EQ(grep.id, QStringLiteral("t1"));
    EXPECT_EQ(grep.name, QStringLiteral("Grep"));
    EXPECT_EQ(grep.input, QStringLiteral("{\"pattern\": \"TODO\"}"));
    EXPECT_TRUE(grep.isComplete);
    EXPECT_EQ(grep.inputSummary(), QStringLiteral("TODO"));
    // The stop also clears the active id, so a later stop has no tool use left to complete.
    EXPECT_FALSE(state.activeToolId.has_value());
}

TEST(ChatStreamParserTest, UnnamedToolsAreUnknownAndToolsWithoutAnIdNeverComplete)
{
    ChatParseState state;
    ChatStreamParser::parseLine(event(R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"a"}})"), state);
    EXPECT_EQ(state.activeToolName, QStringLiteral("Unknown"));
    // A start without an id discards the tool use "a" that is still open, so the stop below finds
    // nothing to complete.
    ChatStreamParser::parseLine(event(R"({"type":"content_block_start","content_block":{"type":"tool_use","name":"Bash"}})"), state);
    ChatStreamParser::parseLine(event(R"({"type":"content_block_stop"})"), state);
    EXPECT_TRUE(state.completedToolUses.isEmpty()) << "the first was dropped by the second, which has no id";
}

TEST(ChatStreamParserTest, TheResultTextIsUsedOnlyWhenNothingStreamed)
{
    ChatParseState streamed;
    ChatStreamParser::parseLine(delta("Hi"), streamed);
    // The result line is accepted and returns true even though it leaves the streamed "Hi" alone;
    // the return value does not tell whether the text changed.
    ASSERT_TRUE(ChatStreamParser::parseLine(R"({"type":"result","result":"Done"})", streamed));
    EXPECT_EQ(streamed.currentText, QStringLiteral("Hi"));

    ChatParseState silent;
    ASSERT_TRUE(ChatStreamParser::parseLine(R"({"type":"result","result":"Done"})", silent));
    EXPECT_EQ(silent.currentText, QStringLiteral("Done"));
}

TEST(ChatStreamParserTest, TheFirstSessionWinsUntilTheResultReplacesIt)
{
    ChatParseState state;
    // A system line returns false and still stores the session id, so a caller must look at the
    // state whatever the return value is.
    EXPECT_FALSE(ChatStreamParser::parseLine(R"({"type":"system","session_id":"one"})", state));
    EXPECT_EQ(state.capturedSessionId, QStringLiteral("one"));
    ChatStreamParser::parseLine(R"({"type":"system","session_id":"two"})", state);
    EXPECT_EQ(state.capturedSessionId, QStringLiteral("one"));
    // A result line overrides the first-one-wins rule: "two" was ignored, but "three" replaces
    // "one".
    ChatStreamParser::parseLine(R"({"type":"result","session_id":"three"})", state);
    EXPECT_EQ(state.capturedSessionId, QStringLiteral("three"));
}

TEST(ChatStreamParserTest, LinesThatAreNotEventsGiveNothing)
{
    // The cases cover broken JSON, a missing type, a type or event of the wrong JSON type, an
    // array at the top, and a delta whose text holds the byte 0xff, which is not valid UTF-8.
    const QByteArray lines[] = {
        "not json",
        "{}",
        R"({"type":42})",
        R"({"type":"stream_event","event":"text"})",
        R"(["stream_event"])",
        "{\"type\":\"stream_event\",\"event\":{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"\xff\"}}}",
    };
    for (const QByteArray& line : lines) {
        // A fresh state per line keeps text from one case from showing up in the next.
        ChatParseState state;
        EXPECT_FALSE(ChatStreamParser::parseLine(line, state)) << line.constData();
        EXPECT_TRUE(state.currentText.isEmpty());
    }
    ChatParseState state;
    ChatStreamParser::parseLine(delta("kept"), state);
    EXPECT_TRUE(ChatStreamParser::parseLine(event(R"({"type":"message_start"})"), state)) << "other events keep the reply";
    EXPECT_EQ(state.currentText, QStringLiteral("kept"));
}

TEST(ChatLineSplitterTest, SplitsAtLineFeedsAcrossPieces)
{
    ChatLineSplitter splitter;
    EXPECT_TRUE(splitter.push("{\"a\"").isEmpty());
    // The held {"a" is joined with the start of this piece. The line feed after "second" ends that
    // line, while "unfinished" waits for the push of a lone line feed below.
    EXPECT_EQ(splitter.push(":1}\r\n\n\nsecond\nunfinished"), (QList<QByteArray> {"{\"a\":1}\r", "second"}))
        << "a carriage return stays, empty lines are skipped";
    EXPECT_EQ(splitter.push("\n"), (QList<QByteArray> {"unfinished"}));
}

TEST(ChatLineSplitterTest, ALineOverTheCapIsSkippedWithoutBeingHeld)
{
    ChatLineSplitter splitter(16);
    // Ten bytes fit the cap of 16 and are held. The next 1000 bring the same line to 1010, which
    // is over it.
    EXPECT_TRUE(splitter.push(QByteArray(10, 'x')).isEmpty());
    EXPECT_TRUE(splitter.push(QByteArray(1000, 'y')).isEmpty());
    // The z bytes still belong to the skipped line, which ends at the first line feed; "short" is
    // the first line after it. The counter reads 1 because it counts lines, not the pieces they
    // came in.
    EXPECT_EQ(splitter.push(QByteArray(1000, 'z') + "\nshort\n"), (QList<QByteArray> {"short"}));
    EXPECT_EQ(splitter.skippedLongLines(), 1);
    EXPECT_EQ(splitter.push(QByteArray(16, 'k') + "\n"), (QList<QByteArray> {QByteArray(16, 'k')})) << "the cap itself fits";
}
