#pragma once

#include "ChatToolUse.h"

#include <QList>
#include <QString>

#include <optional>

// What one chat turn's output has said so far. The text and the completed tool uses only ever grow,
// so a reply can take what is new by length instead of copying the whole of it per line.
struct ChatParseState {
    // Streamed text pieces joined, or the final result text when nothing streamed.
    QString currentText;
    // Tool uses whose input arrived in full, in the order they finished.
    QList<ChatToolUse> completedToolUses;
    // The tool use whose input is arriving; none when no tool use is open.
    std::optional<QString> activeToolId;
    QString activeToolName;
    QString activeToolInput;
    // The agent tool's session, to resume on the next turn.
    std::optional<QString> capturedSessionId;
};
