#pragma once

#include <QString>
#include <QUuid>

// One relation drawn from a parent's card to a child's card.
struct OrgChartEdge {
    QUuid sourceAgentId;
    QUuid targetAgentId;
    // The parent's definition file, else its name: what finds the file to take the child out of.
    QString parentStableId;
    QString childAgentName;
    // A user-level parent of a project child.
    bool isCrossScope = false;
    // Two project agents of two different, known projects.
    bool isCrossProject = false;

    // Both ids in their upper-case text form joined by "-".
    QString id() const
    {
        const auto text = [](const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); };
        return text(sourceAgentId) + QLatin1Char('-') + text(targetAgentId);
    }
};
