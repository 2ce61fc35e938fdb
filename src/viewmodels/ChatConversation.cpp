/*
 * Presents a chat manager as a conversation: calls and queries go straight to the manager and its
 * signals are passed on, so no message or state is kept here. The manager is also the QObject
 * parent and deletes this object with itself.
 */
#include "ChatConversation.h"

#include "ChatSessionManager.h"

ChatConversation::ChatConversation(ChatSessionManager& chat) : QObject(&chat), m_chat(chat)
{
    // Signal connected to signal: each emission is repeated with the same arguments, without a
    // slot between.
    connect(&chat, &ChatSessionManager::messagesChanged, this, &ChatConversation::messagesChanged);
    connect(&chat, &ChatSessionManager::messageTextAppended, this, &ChatConversation::messageTextAppended);
    connect(&chat, &ChatSessionManager::messageChanged, this, &ChatConversation::messageChanged);
    connect(&chat, &ChatSessionManager::isProcessingChanged, this, &ChatConversation::isProcessingChanged);
}

const QList<ChatMessage>& ChatConversation::messages() const
{
    return m_chat.messages();
}

bool ChatConversation::isProcessing() const
{
    return m_chat.isProcessing();
}

bool ChatConversation::hasLiveTurn() const
{
    return m_chat.hasLiveTurn();
}

void ChatConversation::sendMessage(const QString& text, const QList<ChatAttachment>& attachments)
{
    m_chat.sendMessage(text, attachments);
}

void ChatConversation::cancel()
{
    m_chat.cancel();
}
