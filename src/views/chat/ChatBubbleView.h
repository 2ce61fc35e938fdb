#pragma once

#include "ChatMessage.h"
#include "controls/KeyedWidgets.h"

#include <QWidget>

class ChatBubbleFrame;
class ChatTextView;
class QLabel;
class QVBoxLayout;

// One message of the chat: the user's in an accent bubble at the trailing edge with its attachments,
// a reply as its tool cards above a bordered text bubble at the leading edge, a system line small and
// centred. A reply's text grows in place as it streams; its cards are kept per tool use, so a card
// opened by the user stays open while the reply goes on.
class ChatBubbleView : public QWidget {
    Q_OBJECT

public:
    explicit ChatBubbleView(const ChatMessage& message, QWidget* parent = nullptr);

    const QUuid& messageId() const { return m_messageId; }
    ChatMessageRole role() const { return m_role; }

    // Shows `message` (the same message, changed).
    void setMessage(const ChatMessage& message);
    // A streaming reply grew by `piece`.
    void appendText(const QString& piece);

    // What the bubble shows, for the tests and the accessibility tools.
    QString shownText() const;
    // The length of shownText(), without copying it.
    qsizetype shownLength() const;
    QList<QWidget*> toolCards() const;
    QStringList attachmentNames() const;
    bool showsTextBubble() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(const ChatMessage& message);
    void buildUser(const ChatMessage& message);
    void buildAssistant();
    void buildSystem();
    void syncToolCards(const QList<ChatToolUse>& toolUses);
    void updateTextWidth();

    QUuid m_messageId;
    ChatMessageRole m_role = ChatMessageRole::User;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_label = nullptr;
    ChatBubbleFrame* m_textBubble = nullptr;
    ChatTextView* m_text = nullptr;
    std::unique_ptr<KeyedWidgets<QString, QWidget>> m_cards;
    QList<ChatToolUse> m_toolUses;
    QStringList m_attachmentNames;
};
