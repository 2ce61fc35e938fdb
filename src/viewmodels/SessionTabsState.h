#pragma once

#include "AgentSession.h"
#include "CreationSession.h"
#include "PaneID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QPointer>

#include <functional>
#include <optional>

class ChatConversation;
class ChatSessionManager;

// The session tabs of both panes, in the store's order (each tab carries the id of its pane), with the
// AI-assisted creation running in one of them, whether the strips sort their tabs, the chat controllers
// of the chat tabs and the handoff prompts still waiting for their split session.
//
// The tab list, the creation session and the chat controllers announce every assignment (they have no
// equality); the sort flag and the handoff prompts only a change.
class SessionTabsState : public QObject {
    Q_OBJECT

public:
    explicit SessionTabsState(QObject* parent = nullptr);

    const QList<AgentSession>& activeSessions() const { return m_activeSessions; }
    void setActiveSessions(const QList<AgentSession>& value);
    const std::optional<CreationSession>& creationSession() const { return m_creationSession; }
    void setCreationSession(const std::optional<CreationSession>& value);
    bool isTabSortEnabled() const { return m_isTabSortEnabled; }
    void setIsTabSortEnabled(bool value);
    // The strip's sort switch: sorted tabs become unsorted and the other way round.
    void toggleTabSort();
    // The controllers belong to the store, which parents them.
    const QHash<QUuid, ChatSessionManager*>& chatManagers() const { return m_chatManagers; }
    void setChatManagers(const QHash<QUuid, ChatSessionManager*>& value);
    // The conversation a chat tab shows; none for a tab without a chat controller.
    ChatConversation* chatConversation(const QUuid& sessionId) const;
    // Whether some chat's turn still has a child that has not ended.
    bool hasLiveChatTurn() const;
    // Handoff prompts of split sessions that have not yet first waited for input, by session id.
    const QHash<QUuid, QString>& pendingHandoffPrompts() const { return m_pendingHandoffPrompts; }

    // Changes the tab with that id in place (always announced); nothing for an unknown id.
    void updateSession(const QUuid& sessionId, const std::function<void(AgentSession&)>& mutate);
    // The first tab with that id.
    std::optional<AgentSession> openTab(const QUuid& sessionId) const;
    // The pane of the first tab with that id; none when there is no such tab.
    std::optional<PaneID> paneOwningSession(const QUuid& sessionId) const;
    // The tabs that can receive another tab's context: all but that one and the creation tab.
    QList<AgentSession> otherActiveSessions(const QUuid& excluding) const;
    // The plain shell tabs, in tab order.
    QList<AgentSession> activeShellSessions() const;
    // The tabs in store order, or, while tab sorting is on, agent-tool tabs, then shells, then
    // creation tabs, each group in store order.
    QList<AgentSession> sortedActiveSessions() const;
    // The reorder a drag makes as it enters another session tab: the dragged tab takes the target's
    // place in the list and the target shifts one place towards the dragged tab's old place. Either
    // id unknown changes and announces nothing.
    void reorderSessionTabs(const QUuid& draggedId, const QUuid& targetId);

    // The chat controller of a new chat tab.
    void addChatManager(const QUuid& sessionId, ChatSessionManager* manager);
    // Forgets the tab's chat controller, which its caller disposes of.
    void removeChatManager(const QUuid& sessionId);

    // The prompt to type into the split session when it first waits for input.
    void addHandoffPrompt(const QUuid& sessionId, const QString& prompt);
    // Forgets the session's waiting prompt and hands it back; none when none waits.
    std::optional<QString> takeHandoffPrompt(const QUuid& sessionId);

signals:
    void activeSessionsChanged();
    void creationSessionChanged();
    void isTabSortEnabledChanged();
    void chatManagersChanged();
    // Some chat's turn started or ended.
    void chatProcessingChanged();
    void pendingHandoffPromptsChanged();

private:
    QList<AgentSession> m_activeSessions;
    std::optional<CreationSession> m_creationSession;
    bool m_isTabSortEnabled {false};
    // Gives every chat controller its conversation; the conversation ends with its controller.
    void followChatManagers();

    QHash<QUuid, ChatSessionManager*> m_chatManagers;
    QHash<QUuid, QPointer<ChatConversation>> m_chatConversations;
    QHash<QUuid, QString> m_pendingHandoffPrompts;
};
