#pragma once

#include "AgentMemoryType.h"
#include "Result.h"

#include <QJsonObject>
#include <QString>

#include <variant>

// One change to an agent's memories that an extraction run asks for.
struct MemoryAction {
    struct Create {
        QString name;
        QString description;
        AgentMemoryType type = AgentMemoryType::Learned;
        QString content;
        bool operator==(const Create& other) const
        {
            return name == other.name && description == other.description && type == other.type
                && content == other.content;
        }
    };
    // `existingFile` is a memory's file name as the index lists it.
    struct Update {
        QString existingFile;
        QString content;
        bool operator==(const Update& other) const
        {
            return existingFile == other.existingFile && content == other.content;
        }
    };
    struct Delete {
        QString existingFile;
        QString reason;
        bool operator==(const Delete& other) const
        {
            return existingFile == other.existingFile && reason == other.reason;
        }
    };

    std::variant<Create, Update, Delete> change;

    bool operator==(const MemoryAction& other) const { return change == other.change; }

    // An object with exactly one key, "create", "update" or "delete", holding the case's values.
    QJsonObject toJson() const;
    // The action, or why the object is not one.
    static Result<MemoryAction> fromJson(const QJsonObject& object);
};
