#pragma once

#include "AgentModel.h"
#include "ChatAttachment.h"
#include "ChatMessage.h"
#include "ChatTurn.h"
#include "PermissionMode.h"
#include "RuntimeClock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

// The chat controller of a session shown as a chat: the conversation and the one turn that may be
// running. Every message the user sends runs `claude` once in print mode; the next turn resumes the
// tool's session that the previous one reported. The store keeps one per chat session. Lives on the
// GUI thread and never waits there.
class ChatSessionManager : public QObject {
    Q_OBJECT

public:
    // What every turn of the conversation runs with.
    struct Config {
        // The `claude` executable; empty to look it up as each turn starts.
        QString claudePath;
        std::optional<QString> agentName;
        AgentModel model;
        PermissionMode permissionMode = PermissionMode::Default;
        std::optional<QString> workingDirectory;
        // Appended to the tool's system prompt on a turn that starts a new tool session.
        std::optional<QString> memoryContext;
    };

    // `clock` times the checks for a turn's child's end where the kernel cannot tell it.
    explicit ChatSessionManager(RuntimeClock& clock, QObject* parent = nullptr);
    ChatSessionManager(RuntimeClock& clock, Config config, QObject* parent = nullptr);
    ~ChatSessionManager() override;

    const Config& config() const { return m_config; }
    // Oldest first.
    const QList<ChatMessage>& messages() const { return m_messages; }
    // A turn runs: from a send until it ends or is cancelled.
    bool isProcessing() const { return m_isProcessing; }
    // Why the latest turn failed, when its tool said so; cleared as a turn starts.
    const std::optional<QString>& error() const { return m_error; }
    // The tool's session the next turn resumes.
    const std::optional<QString>& claudeSessionId() const { return m_claudeSessionId; }
    // Whether some turn's child, a cancelled one's included, has not ended yet.
    bool hasLiveTurn() const;

    // Announced only when it changes.
    void setIsProcessing(bool processing);

    // Appends the user's message and an empty reply and starts a turn; ignored while one runs.
    void sendMessage(const QString& text, const QList<ChatAttachment>& attachments = {});
    // Stops the running turn at once, if any: the reply stops streaming; the child's whole process
    // group is asked to end, and the turn settles its reply when the child's output ends.
    void cancel();

    // The text the tool receives: the message, after an "<attachments>" block of path lines when there
    // are attachments.
    static QString buildPrompt(const QString& text, const QList<ChatAttachment>& attachments);

signals:
    // A message was added or removed.
    void messagesChanged();
    // A streaming reply grew by `piece` at its end.
    void messageTextAppended(const QUuid& messageId, const QString& piece);
    // Anything else of one message changed: its tool uses, its role, its text as a whole, its streaming.
    void messageChanged(const QUuid& messageId);
    void isProcessingChanged();
    void errorChanged();
    void claudeSessionIdChanged();

private:
    int indexOf(const QUuid& messageId) const;
    void followTurn(ChatTurn* turn, const QUuid& replyId);
    void settleTurn(ChatTurn* turn, const QUuid& replyId, quint64 serial, const ChatTurn::Outcome& outcome);
    void setError(const std::optional<QString>& error);
    void setClaudeSessionId(const std::optional<QString>& sessionId);

    RuntimeClock& m_clock;
    Config m_config;
    QList<ChatMessage> m_messages;
    bool m_isProcessing = false;
    std::optional<QString> m_error;
    std::optional<QString> m_claudeSessionId;
    // The running turn; a cancelled one is let go of here and finishes on its own.
    QPointer<ChatTurn> m_currentTurn;
    QList<QPointer<ChatTurn>> m_liveTurns;
    // Each turn's number; only the latest started turn's end may set the error and the session.
    quint64 m_turnSerial = 0;
};
