/*
 * Holds the conversation and gives each accepted message one turn of the tool. sendMessage appends
 * the user's message and an empty streaming reply, connects the turn through followTurn and starts
 * it; its advanced signals grow the reply, and its end reaches settleTurn, which completes,
 * rewrites or removes that reply. m_currentTurn is the turn whose end clears the processing state,
 * while m_liveTurns also keeps cancelled turns that are still ending. Replies are looked up by id
 * at each signal, because removing one shifts the positions of those after it.
 */
#include "ChatSessionManager.h"

#include "ChatFailureText.h"
#include "SharedSettingKeys.h"
#include "Settings.h"

#include <QDateTime>

ChatSessionManager::ChatSessionManager(RuntimeClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

ChatSessionManager::ChatSessionManager(RuntimeClock& clock, Config config, QObject* parent)
    : QObject(parent), m_clock(clock), m_config(std::move(config))
{
}

ChatSessionManager::~ChatSessionManager()
{
    // A turn outlives its manager only to end its child; it must not keep running unseen.
    for (const QPointer<ChatTurn>& turn : std::as_const(m_liveTurns)) {
        if (turn)
            turn->stop();
    }
}

bool ChatSessionManager::hasLiveTurn() const
{
    for (const QPointer<ChatTurn>& turn : m_liveTurns) {
        if (turn && turn->isLive())
            return true;
    }
    return false;
}

void ChatSessionManager::setIsProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit isProcessingChanged();
}

// An unchanged value returns early, so errorChanged is emitted for real changes alone;
// setClaudeSessionId keeps the same rule.
void ChatSessionManager::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void ChatSessionManager::setClaudeSessionId(const std::optional<QString>& sessionId)
{
    if (m_claudeSessionId == sessionId)
        return;
    m_claudeSessionId = sessionId;
    emit claudeSessionIdChanged();
}

// For "Look" with an image at /tmp/a.png the lines are "<attachments>", "- [image] /tmp/a.png",
// "</attachments>", an empty one and "Look". With an empty text the block stands alone.
QString ChatSessionManager::buildPrompt(const QString& text, const QList<ChatAttachment>& attachments)
{
    if (attachments.isEmpty())
        return text;
    QStringList lines {QStringLiteral("<attachments>")};
    for (const ChatAttachment& attachment : attachments) {
        const char* kind = attachment.type == ChatAttachment::AttachmentType::Image ? "image" : "file";
        // Both values go in with one arg call, so a "%1" or "%2" in a path is left as it is.
        lines << QStringLiteral("- [%1] %2").arg(QLatin1String(kind), attachment.path);
    }
    lines << QStringLiteral("</attachments>");
    if (!text.isEmpty())
        lines << QString() << text;
    return lines.join(QLatin1Char('\n'));
}

void ChatSessionManager::sendMessage(const QString& text, const QList<ChatAttachment>& attachments)
{
    if (m_isProcessing)
        return;
    ChatMessage user;
    user.role = ChatMessageRole::User;
    user.content = text;
    user.timestamp = QDateTime::currentDateTime();
    user.attachments = attachments;
    m_messages.append(user);
    setIsProcessing(true);
    setError(std::nullopt);

    ChatMessage reply;
    reply.role = ChatMessageRole::Assistant;
    reply.timestamp = QDateTime::currentDateTime();
    reply.isStreaming = true;
    m_messages.append(reply);
    // Sent once both messages are in the list, so a listener never sees the question without its
    // reply.
    emit messagesChanged();

    // The turn gets its own copy of the settings and of the session to resume; the default model
    // is read afresh at each send.
    ChatTurnConfig config;
    config.claudePath = m_config.claudePath;
    config.agentName = m_config.agentName;
    config.model = m_config.model;
    config.permissionMode = m_config.permissionMode;
    config.workingDirectory = m_config.workingDirectory;
    config.memoryContext = m_config.memoryContext;
    config.defaultModel = Settings::shared().value(SharedSettingKeys::defaultModel);
    config.resumeId = m_claudeSessionId;
    config.prompt = buildPrompt(text, attachments);

    // Not a child of the manager: a turn that is stopped still has to see its child end.
    auto* turn = new ChatTurn(m_clock, config);
    m_currentTurn = turn;
    m_liveTurns.append(turn);
    // Connected before the start, so that no signal of the turn can be missed. The id is the one
    // the copy in m_messages carries.
    followTurn(turn, reply.id);
    turn->start();
}

void ChatSessionManager::followTurn(ChatTurn* turn, const QUuid& replyId)
{
    // The number is fixed in the ended handler below. If turn 1 is cancelled and turn 2 started,
    // turn 1 settles with serial 1 against a counter of 2 and leaves the error and the session
    // alone.
    const quint64 serial = ++m_turnSerial;
    connect(turn, &ChatTurn::advanced, this, [this, turn, replyId] {
        const int index = indexOf(replyId);
        if (index < 0)
            return;
        ChatMessage& reply = m_messages[index];
        const ChatParseState& state = turn->state();
        // The reply holds the only copy of the text; the tool uses only grow: what the reply lacks is new.
        const QString piece = turn->takeText();
        if (!piece.isEmpty()) {
            reply.content += piece;
            emit messageTextAppended(replyId, piece);
        }
        if (state.completedToolUses.size() > reply.toolUses.size()) {
            reply.toolUses = state.completedToolUses;
            emit messageChanged(replyId);
        }
    });
    connect(turn, &ChatTurn::ended, this,
            [this, turn, replyId, serial](const ChatTurn::Outcome& outcome) { settleTurn(turn, replyId, serial, outcome); });
}

void ChatSessionManager::settleTurn(ChatTurn* turn, const QUuid& replyId, quint64 serial,
                                    const ChatTurn::Outcome& outcome)
{
    // Taken off before any signal goes out, so a listener that asks hasLiveTurn no longer finds
    // this turn.
    m_liveTurns.removeAll(QPointer<ChatTurn>(turn));
    const bool latest = serial == m_turnSerial;
    const int index = indexOf(replyId);
    if (index >= 0) {
        ChatMessage& reply = m_messages[index];
        // What the reply had not taken yet.
        const QString piece = outcome.state.currentText;
        reply.content += piece;
        reply.toolUses = outcome.state.completedToolUses;
        reply.isStreaming = false;
        bool removed = false;
        // Only a reply with neither text nor tool uses is replaced or removed; a turn that failed
        // halfway keeps what it brought. A turn stopped before its launch has no launch error and
        // was not launched, so it falls through to the removal.
        if (reply.content.isEmpty() && reply.toolUses.isEmpty()) {
            if (!outcome.launched && !outcome.launchError.isEmpty()) {
                // Nothing else would tell the user why no answer came.
                reply.content = QStringLiteral("Failed to launch claude: ") + outcome.launchError;
                reply.role = ChatMessageRole::System;
            } else if (outcome.launched && outcome.status != 0) {
                reply.content = ChatFailureText::failedTurn(outcome.status, outcome.errorText, outcome.unreadOutput);
                reply.role = ChatMessageRole::System;
            } else if (outcome.launched && outcome.state.objectLines == 0 && !outcome.unreadOutput.isEmpty()) {
                reply.content = ChatFailureText::unreadableReply(outcome.unreadOutput);
                reply.role = ChatMessageRole::System;
            } else {
                // `reply` refers to a removed element from here on, so the code below may use only
                // replyId and `piece`.
                m_messages.removeAt(index);
                removed = true;
            }
        }
        if (removed) {
            emit messagesChanged();
        } else {
            if (!piece.isEmpty())
                emit messageTextAppended(replyId, piece);
            // Also announces a failure text and the changed role, neither of which is part of
            // `piece`.
            emit messageChanged(replyId);
        }
    }
    if (latest) {
        if (!outcome.launchError.isEmpty())
            setError(QStringLiteral("Failed to launch claude: ") + outcome.launchError);
        else if (outcome.launched && outcome.status != 0 && !outcome.errorText.isEmpty())
            setError(ChatFailureText::lastLines(outcome.errorText));
        // A turn that reported no session makes the next one start afresh.
        if (outcome.launched)
            setClaudeSessionId(outcome.state.capturedSessionId);
    }
    // False for a cancelled turn, whose late end must not clear the processing state of a newer
    // one. This comes last so that a listener which sends the next message on isProcessingChanged
    // already finds the session to resume.
    if (m_currentTurn == turn) {
        m_currentTurn = nullptr;
        setIsProcessing(false);
    }
}

void ChatSessionManager::cancel()
{
    if (ChatTurn* turn = m_currentTurn) {
        // Let go of here, so settleTurn later skips its processing step for this turn. The turn
        // stays connected: output that still arrives before the child ends is added to the reply.
        m_currentTurn = nullptr;
        turn->stop();
    }
    setIsProcessing(false);
    if (!m_messages.isEmpty() && m_messages.last().isStreaming) {
        m_messages.last().isStreaming = false;
        emit messageChanged(m_messages.last().id);
    }
}

int ChatSessionManager::indexOf(const QUuid& messageId) const
{
    // The message looked for is nearly always the last one.
    for (int index = m_messages.size() - 1; index >= 0; --index) {
        if (m_messages.at(index).id == messageId)
            return index;
    }
    return -1;
}
