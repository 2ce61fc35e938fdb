/*
 * Removes a child name from a parent agent's relations, given the parent's id. The list is
 * reloaded and a toast shown only after the removal succeeds; a failure shows an error instead.
 */
#include "AppState.h"

#include "AgentRelationService.h"
#include "Catalogues.h"
#include "WindowState.h"

#include <algorithm>

void AppState::removeBrokenReference(const std::optional<QUuid>& parentId, const QString& childName)
{
    if (!parentId)
        return;
    const QList<Agent>& listed = catalogues().agents();
    const auto parent =
        std::find_if(listed.cbegin(), listed.cend(), [&](const Agent& agent) { return agent.id == *parentId; });
    // The parent may have been deleted since the warnings were made.
    if (parent == listed.cend())
        return;
    // A copy, because the listed agents are const and the reload below may replace them.
    Agent changed = *parent;
    if (const auto error = m_relationService->removeRelation(changed, childName)) {
        window().setErrorMessage(QStringLiteral("Failed to remove reference: ") + error->message());
        return;
    }
    catalogues().reloadAgents();
    window().setToastMessage(QStringLiteral("Removed broken reference \"%1\"").arg(childName));
}
