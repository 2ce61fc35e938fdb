/*
 * Hashes a relation over the same three ids that equality compares.
 */
#include "AgentRelation.h"

#include <QHash>

uint qHash(const AgentRelation& relation, uint seed)
{
    return qHash(relation.id, seed) ^ qHash(relation.parentAgentId) ^ qHash(relation.childAgentId);
}
