/*
 * Hashes a warning from the five fields its equality compares, a missing agent id counting as the
 * null id.
 */
#include "RelationWarning.h"

#include <QHash>

uint qHash(const RelationWarning& warning, uint seed)
{
    return qHash(warning.id, seed) ^ qHash(warning.kind) ^ qHash(warning.parentAgentId.value_or(QUuid()))
        ^ qHash(warning.childAgentId.value_or(QUuid())) ^ qHash(warning.message);
}
