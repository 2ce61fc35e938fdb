#include "ChatSessionManager.h"

void ChatSessionManager::setIsProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit isProcessingChanged();
}

void ChatSessionManager::cancel()
{
    setIsProcessing(false);
}
