#include "AppState.h"

SessionControlResponse AppState::handleSessionSplitRequest(const SessionControlRequest&)
{
    return SessionControlResponse::failure("split is not available yet");
}

void AppState::deliverPendingHandoffPrompt(const QUuid& sessionId)
{
    dropPendingHandoffPrompt(sessionId);
}

void AppState::dropPendingHandoffPrompt(const QUuid& sessionId)
{
    if (m_pendingHandoffPrompts.remove(sessionId) > 0)
        emit pendingHandoffPromptsChanged();
}
