#include "ChatSessionManager.h"

void ChatSessionManager::cancel()
{
    if (!m_isProcessing)
        return;
    m_isProcessing = false;
    emit isProcessingChanged();
}
