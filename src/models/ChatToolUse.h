#pragma once

#include <QString>

// One use of a tool by the agent during a chat reply, as the agent tool streamed it.
struct ChatToolUse {
    // The tool call's identifier, as the agent tool sent it when the call began.
    QString id;
    // The tool's name as the agent tool reports it ("Read", "recall_memory", ...).
    QString name;
    // The input as raw JSON text, exactly as streamed.
    QString input;
    bool isComplete = false;

    // The name of the symbol drawn for the tool ("wrench" for a tool without one of its own).
    QString iconName() const;
    // The card's label: a Japanese label for the well-known tools, else the tool's own name.
    QString displayName() const;
    // One line about the input (a file name, a command, a pattern, a query); "" when there is none.
    QString inputSummary() const;

    bool operator==(const ChatToolUse& other) const
    {
        return id == other.id && name == other.name && input == other.input && isComplete == other.isComplete;
    }
    bool operator!=(const ChatToolUse& other) const { return !(*this == other); }
};
