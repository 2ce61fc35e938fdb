#pragma once

#include "ChatAttachment.h"
#include "ChatMessageRole.h"
#include "ChatToolUse.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One message of a chat conversation, held in memory only.
struct ChatMessage {
    QUuid id = QUuid::createUuid();
    // A reply that failed without output becomes a system line.
    ChatMessageRole role = ChatMessageRole::User;
    // For a reply, grows while the reply streams.
    QString content;
    QDateTime timestamp;
    // The completed tool uses of a reply, in the order they finished.
    QList<ChatToolUse> toolUses;
    QList<ChatAttachment> attachments;
    // True only for the reply of the running turn.
    bool isStreaming = false;
};
