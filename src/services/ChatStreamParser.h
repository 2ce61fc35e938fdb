#pragma once

#include "ChatParseState.h"

#include <QByteArray>

// Reads one line of the agent tool's streaming JSON output into a turn's state.
namespace ChatStreamParser {

// Applies the event on `line` to `state`; true when the line is one the reply follows (the reply
// should then show the state's text and tool uses), false for a line that is not JSON, not an object
// or of a kind the chat does not read (which may still have reported the session).
bool parseLine(const QByteArray& line, ChatParseState& state);

}  // namespace ChatStreamParser
