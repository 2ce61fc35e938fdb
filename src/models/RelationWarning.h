#pragma once

#include "RelationWarningKind.h"

#include <QString>
#include <QUuid>

#include <optional>

// One problem with the relations of the loaded agents, with the (English) text shown to the user.
struct RelationWarning {
    QUuid id = QUuid::createUuid();
    RelationWarningKind kind;
    std::optional<QUuid> parentAgentId;
    // None for a broken reference.
    std::optional<QUuid> childAgentId;
    QString message;

    bool operator==(const RelationWarning& other) const
    {
        return id == other.id && kind == other.kind && parentAgentId == other.parentAgentId
            && childAgentId == other.childAgentId && message == other.message;
    }
    bool operator!=(const RelationWarning& other) const { return !(*this == other); }
};

uint qHash(const RelationWarning& warning, uint seed = 0);
