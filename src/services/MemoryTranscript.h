#pragma once

#include <QByteArray>
#include <QString>

// Turns a `claude` transcript (JSON Lines) into the conversation text an extraction run reads, and
// cleans a terminal's text of its escape sequences.
namespace MemoryTranscript {

struct Conversation {
    // Entries such as "[User] text", "[Assistant] text" or "[Assistant used tool: Bash]", joined by a
    // blank line.
    QString text;
    // The transcript's non-empty lines, also those before `fromLine` and those that hold nothing usable.
    int totalLines = 0;
};

// The conversation of the non-empty lines numbered `fromLine` and on (numbers start at 0). Lines that
// are not user or assistant messages with a content list contribute nothing, but are counted.
Conversation parse(const QByteArray& jsonLines, int fromLine);

// The text without terminal control sequences, operating-system commands and character-set choices;
// nothing else is removed.
QString stripAnsi(const QString& terminalText);

}  // namespace MemoryTranscript
