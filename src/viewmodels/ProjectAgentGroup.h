#pragma once

#include "Agent.h"

#include <QList>
#include <QString>

// The project agents of one project, as the Agents tab lists them under the project's name.
struct ProjectAgentGroup {
    QString projectName;
    QList<Agent> agents;
};
