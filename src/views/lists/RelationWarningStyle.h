#pragma once

#include "RelationWarningKind.h"
#include "theme/SystemColors.h"

#include <QString>

// How a relation warning row marks its kind: a missing sub-agent is a red link, a user agent that
// names a project agent an orange triangle, a reference into another project a red folder.
class RelationWarningStyle {
public:
    static QString symbol(const RelationWarningKind& kind);
    static SystemColors::Name colour(const RelationWarningKind& kind);
};
