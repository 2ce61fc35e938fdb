/*
 * Maps a relation warning's kind to a symbol name and a colour.
 */
#include "lists/RelationWarningStyle.h"

QString RelationWarningStyle::symbol(const RelationWarningKind& kind)
{
    // Without a default label, a compiler that checks enum switches can report a kind added later;
    // a value outside these cases gets an empty name.
    switch (kind.kind) {
    case RelationWarningKind::Case::BrokenReference: return QStringLiteral("link.badge.plus");
    case RelationWarningKind::Case::CrossScopeUserToProject: return QStringLiteral("exclamationmark.triangle.fill");
    case RelationWarningKind::Case::CrossProjectReference: return QStringLiteral("folder.badge.questionmark");
    }
    return QString();
}

SystemColors::Name RelationWarningStyle::colour(const RelationWarningKind& kind)
{
    return kind.kind == RelationWarningKind::Case::CrossScopeUserToProject ? SystemColors::Orange : SystemColors::Red;
}
