/*
 * Translates the tool's JSON lines into changes of the ChatParseState it is given and keeps
 * nothing between calls. parseLine counts the object, notes the session, then takes a final result
 * itself or passes a stream event on by its type to the block functions. A tool use is spread over
 * a start, several deltas and a stop, so the lines of one turn must be applied in order to the
 * same state.
 */
#include "ChatStreamParser.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ChatStreamParser {

namespace {

// Opens a tool use for the following deltas to fill. A block of another type returns early and
// leaves an open tool use as it is.
void applyBlockStart(const QJsonObject& event, ChatParseState& state)
{
    const QJsonValue block = event.value(QLatin1String("content_block"));
    if (!block.isObject())
        return;
    const QJsonObject object = block.toObject();
    if (object.value(QLatin1String("type")).toString() != QLatin1String("tool_use"))
        return;
    // A tool use still open is dropped: its stop never came.
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    // Without a string id no tool use counts as open, so applyBlockStop will not record what the
    // deltas gather.
    state.activeToolId = id.isString() ? std::optional<QString>(id.toString()) : std::nullopt;
    state.activeToolName = name.isString() ? name.toString() : QStringLiteral("Unknown");
    state.activeToolInput.clear();
}

void applyBlockDelta(const QJsonObject& event, ChatParseState& state)
{
    const QJsonValue delta = event.value(QLatin1String("delta"));
    if (!delta.isObject())
        return;
    const QJsonObject object = delta.toObject();
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == QLatin1String("text_delta")) {
        const QJsonValue text = object.value(QLatin1String("text"));
        if (text.isString()) {
            state.currentText += text.toString();
            // Stays true after the text has been taken out, which is why it is kept apart from
            // currentText; an empty first piece does not set it.
            state.hasText = state.hasText || !state.currentText.isEmpty();
        }
    } else if (type == QLatin1String("input_json_delta")) {
        // The pieces are joined unparsed, as one alone need not be valid JSON: "{\"a\":" and "1}"
        // become "{\"a\":1}".
        const QJsonValue piece = object.value(QLatin1String("partial_json"));
        if (piece.isString())
            state.activeToolInput += piece.toString();
    }
}

void applyBlockStop(ChatParseState& state)
{
    // Any stop closes the open tool use: stops are not matched to their blocks.
    if (!state.activeToolId)
        return;
    state.completedToolUses.append(ChatToolUse {*state.activeToolId, state.activeToolName, state.activeToolInput, true});
    state.activeToolId.reset();
    state.activeToolName.clear();
    state.activeToolInput.clear();
}

// True for any event with a string type, even one that changes nothing here; false when the event
// or its type is absent.
bool applyStreamEvent(const QJsonObject& line, ChatParseState& state)
{
    const QJsonValue event = line.value(QLatin1String("event"));
    if (!event.isObject())
        return false;
    const QJsonObject object = event.toObject();
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!type.isString())
        return false;
    const QString eventType = type.toString();
    if (eventType == QLatin1String("content_block_start"))
        applyBlockStart(object, state);
    else if (eventType == QLatin1String("content_block_delta"))
        applyBlockDelta(object, state);
    else if (eventType == QLatin1String("content_block_stop"))
        applyBlockStop(state);
    return true;
}

}  // namespace

bool parseLine(const QByteArray& line, ChatParseState& state)
{
    // The parser refuses text that is not valid UTF-8, so such a line is skipped like any other bad one.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return false;
    // Counted before the type is looked at, since ChatTurn compares this number to tell JSON
    // objects from output it keeps as unread.
    ++state.objectLines;
    const QJsonObject object = document.object();
    const QJsonValue sessionId = object.value(QLatin1String("session_id"));
    // The first session reported stays until a result line names one: "a", then "b" on an event
    // keeps "a", while "b" on the result replaces it.
    if (!state.capturedSessionId && sessionId.isString())
        state.capturedSessionId = sessionId.toString();
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!type.isString())
        return false;
    const QString lineType = type.toString();
    if (lineType == QLatin1String("result")) {
        if (sessionId.isString())
            state.capturedSessionId = sessionId.toString();
        const QJsonValue result = object.value(QLatin1String("result"));
        // A reply that streamed keeps its streamed text.
        if (result.isString() && !result.toString().isEmpty() && !state.hasText) {
            state.currentText = result.toString();
            state.hasText = true;
        }
        return true;
    }
    if (lineType == QLatin1String("stream_event"))
        return applyStreamEvent(object, state);
    return false;
}

}  // namespace ChatStreamParser
