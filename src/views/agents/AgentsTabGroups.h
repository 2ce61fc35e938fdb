#pragma once

#include "Agent.h"
#include "L10n.h"
#include "ProjectAgentGroup.h"
#include "ProjectSelection.h"

#include <QList>
#include <QString>

// One group of the Agents tab: its title as given (the header shows it in capitals), its agents in
// catalogue order, and whether its header carries the reload button and the new-agent menu.
struct AgentsTabGroup {
    QString title;
    QList<Agent> agents;
    bool showsButtons = false;

    bool operator==(const AgentsTabGroup& other) const
    {
        return title == other.title && agents == other.agents && showsButtons == other.showsButtons;
    }
};

// How the Agents tab groups the catalogue for the workspace scope: one project's "Project Agents"
// (shown even empty, with the buttons); for every project one group per project that has agents (the
// first with the buttons); none for the home. Then always the user's group, with the buttons for the
// home, and for every project while no project group exists, so that the list always offers a way to
// create an agent.
class AgentsTabGroups {
public:
    static QList<AgentsTabGroup> make(const ProjectSelection& workspace, const QList<Agent>& projectAgents,
                                      const QList<Agent>& userAgents, const QList<ProjectAgentGroup>& agentsByProject,
                                      const L10n& l10n);
};
