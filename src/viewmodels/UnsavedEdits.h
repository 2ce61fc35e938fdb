#pragma once

#include <QList>
#include <QString>

class AppState;

// The edits the store holds that are not yet written anywhere: changed open text files, the agent
// editor's text or the working agent copy, and the working skill copy. Quitting asks about them.
class UnsavedEdits {
public:
    struct Item {
        enum class Kind { File, Agent, Skill };
        Kind kind;
        // The file's name, or the agent's or skill's name.
        QString name;

        bool operator==(const Item& other) const { return kind == other.kind && name == other.name; }
    };

    // Changed files in tab order, then the agent, then the skill; empty when everything is saved.
    static QList<Item> items(const AppState& store);

    // Writes every unsaved edit. Stops at the first failure, which is left in the store's error
    // message, and answers false; edits saved before it stay saved.
    static bool saveAll(AppState& store);
};
