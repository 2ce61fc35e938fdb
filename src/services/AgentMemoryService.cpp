#include "AgentMemoryService.h"

QString AgentMemoryService::buildMemoryContext(const Agent& agent, const std::optional<QString>& userMessage) const
{
    Q_UNUSED(agent)
    Q_UNUSED(userMessage)
    return QString();
}
