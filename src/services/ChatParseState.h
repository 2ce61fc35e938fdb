#pragma once

#include "ChatToolUse.h"

#include <QList>
#include <QString>

#include <optional>

// What one chat turn's output has said so far. The completed tool uses only ever grow, so a reply can
// take what is new by length; the text may be taken out as it comes (the reply then holds the only copy).
struct ChatParseState {
    // Streamed text pieces joined, or the final result text when nothing streamed; less what was taken.
    QString currentText;
    // Some text arrived, taken out since or not: a final result then does not replace it.
    bool hasText = false;
    // Tool uses whose input arrived in full, in the order they finished.
    QList<ChatToolUse> completedToolUses;
    // The tool use whose input is arriving; none when no tool use is open.
    std::optional<QString> activeToolId;
    QString activeToolName;
    QString activeToolInput;
    // The agent tool's session, to resume on the next turn.
    std::optional<QString> capturedSessionId;
    // How many lines were JSON objects, of any kind: none means the output was not the tool's stream.
    int objectLines = 0;
};
