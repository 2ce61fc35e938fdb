/*
 * Works out the tab's groups from its arguments alone, without keeping state, so equal input gives
 * equal groups. The project part comes first and decides whether the user's group needs the
 * buttons.
 */
#include "agents/AgentsTabGroups.h"

QList<AgentsTabGroup> AgentsTabGroups::make(const ProjectSelection& workspace, const QList<Agent>& projectAgents,
                                            const QList<Agent>& userAgents,
                                            const QList<ProjectAgentGroup>& agentsByProject, const L10n& l10n)
{
    QList<AgentsTabGroup> groups;
    switch (workspace.selectionCase()) {
    case ProjectSelection::Case::Project:
        groups.append({QStringLiteral("Project Agents"), projectAgents, true});
        break;
    case ProjectSelection::Case::All:
        for (const ProjectAgentGroup& project : agentsByProject) {
            // The flag is worked out before the append. With projects of 0, 2 and 3 agents, the
            // first is skipped, the second gets the buttons and the third does not.
            if (!project.agents.isEmpty())
                groups.append({project.projectName, project.agents, groups.isEmpty()});
        }
        break;
    case ProjectSelection::Case::Home:
        break;
    }
    // Must be worked out before the user's group is appended, or `groups` would never be empty
    // here.
    const bool userGroupShowsButtons = workspace.selectionCase() == ProjectSelection::Case::Home
        || (workspace.selectionCase() == ProjectSelection::Case::All && groups.isEmpty());
    groups.append({l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")), userAgents,
                   userGroupShowsButtons});
    return groups;
}
