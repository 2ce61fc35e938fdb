/*
 * Hashes the case and both names, the same fields equality compares.
 */
#include "RelationWarningKind.h"

#include <QHash>

uint qHash(const RelationWarningKind& kind, uint seed)
{
    return qHash(int(kind.kind), seed) ^ qHash(kind.parentName) ^ qHash(kind.childName);
}
