#pragma once

#include "ChatAttachment.h"
#include "ChatBubbleView.h"
#include "controls/KeyedWidgets.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class ChatInputField;
class ChatConversation;
class QLabel;
class QScrollArea;
class QToolButton;

// The centre of a session tab shown as a chat: the conversation, a thinking line while a reply has
// nothing yet, and the input bar. It keeps only what is not sent yet (the text and the attachments);
// the conversation belongs to the chat tab's controller, which it asks to send and to cancel. A streaming
// reply is appended to its bubble, never rebuilt. Its fixed texts are Japanese in either language.
class ChatView : public QWidget {
    Q_OBJECT

public:
    explicit ChatView(ChatConversation& conversation, QWidget* parent = nullptr);

    // Something to send (text beyond blanks, or an attachment) and no turn running.
    bool canSend() const;
    // Sends what the bar holds, or stops the running turn.
    void send();
    void addAttachments(const QStringList& paths, ChatAttachment::AttachmentType type);
    void addFiles(const QStringList& paths);
    void removeAttachment(const QUuid& attachmentId);
    void pickImage();
    void pickFile();

    const QList<ChatAttachment>& attachments() const { return m_attachments; }
    ChatInputField* inputField() const { return m_field; }
    QToolButton* sendButton() const { return m_sendButton; }
    QToolButton* imageButton() const { return m_imageButton; }
    QToolButton* fileButton() const { return m_fileButton; }
    QScrollArea* messageList() const { return m_scroll; }
    QList<ChatBubbleView*> bubbles() const { return m_bubbles.shown(); }
    ChatBubbleView* bubble(const QUuid& messageId) const { return m_bubbles.value(messageId); }
    bool showsThinking() const;
    // The symbol the send button shows: "stop.fill" while a turn runs.
    QString sendSymbol() const { return m_sendSymbol; }
    QStringList attachmentChipNames() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildInputBar();
    void syncMessages();
    void syncAttachments();
    void refreshSendButton();
    void refreshThinking();
    // Keeps the last message in view after the list has been laid out anew.
    void followLastMessage();

    ChatConversation& m_chatManager;
    QList<ChatAttachment> m_attachments;

    QScrollArea* m_scroll;
    QWidget* m_list;
    KeyedWidgets<QUuid, ChatBubbleView> m_bubbles;
    QWidget* m_thinking;
    QWidget* m_attachmentBar;
    QWidget* m_attachmentDivider;
    KeyedWidgets<QUuid, QWidget> m_chips;
    ChatInputField* m_field;
    QToolButton* m_imageButton;
    QToolButton* m_fileButton;
    QToolButton* m_sendButton;
    QString m_sendSymbol;
    bool m_followPending = false;
    bool m_shown = false;
};
