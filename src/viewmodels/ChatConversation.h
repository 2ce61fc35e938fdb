#pragma once

#include "ChatAttachment.h"
#include "ChatMessage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

class ChatSessionManager;

// One chat tab's conversation as its view shows it: the messages, whether a turn runs, and the two
// things the user asks of it. It lives as long as the chat controller it follows (its parent).
class ChatConversation : public QObject {
    Q_OBJECT
public:
    explicit ChatConversation(ChatSessionManager& chat);

    // Oldest first.
    const QList<ChatMessage>& messages() const;
    // A turn runs: from a send until it ends or is cancelled.
    bool isProcessing() const;
    // Whether some turn's child, a cancelled one's included, has not ended yet.
    bool hasLiveTurn() const;

    // Appends the user's message and an empty reply and starts a turn; ignored while one runs.
    void sendMessage(const QString& text, const QList<ChatAttachment>& attachments = {});
    // Stops the running turn at once, if any.
    void cancel();

signals:
    // Messages were added or the list replaced.
    void messagesChanged();
    // A reply grew by `piece` at its end.
    void messageTextAppended(const QUuid& messageId, const QString& piece);
    // A message changed otherwise (its tool uses, its error, its end).
    void messageChanged(const QUuid& messageId);
    void isProcessingChanged();

private:
    ChatSessionManager& m_chat;
};
