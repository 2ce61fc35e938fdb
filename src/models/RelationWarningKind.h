#pragma once

#include <QString>

// What is wrong with a relation. Only a broken reference carries names: the parent's and the name
// that matches no agent.
struct RelationWarningKind {
    enum class Case {
        BrokenReference,
        // A user agent names a project agent.
        CrossScopeUserToProject,
        // A project agent names an agent of another project.
        CrossProjectReference,
    };

    Case kind;
    QString parentName;
    QString childName;

    static RelationWarningKind brokenReference(const QString& parentName, const QString& childName)
    {
        return {Case::BrokenReference, parentName, childName};
    }
    static RelationWarningKind crossScopeUserToProject() { return {Case::CrossScopeUserToProject, {}, {}}; }
    static RelationWarningKind crossProjectReference() { return {Case::CrossProjectReference, {}, {}}; }

    bool operator==(const RelationWarningKind& other) const
    {
        return kind == other.kind && parentName == other.parentName && childName == other.childName;
    }
    bool operator!=(const RelationWarningKind& other) const { return !(*this == other); }
};

uint qHash(const RelationWarningKind& kind, uint seed = 0);
