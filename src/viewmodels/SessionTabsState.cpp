/*
 * Holds the open session tabs, the tracked creation, the chat managers with their conversations,
 * and the handoff prompts that wait to be taken. Changes go through methods that update the state
 * first and then emit a signal, so listeners read the new values. Tabs are kept in the user's
 * order, and sorting only produces a sorted copy. Conversations are derived from the chat managers
 * and are matched to them again whenever managers are set or added.
 */
#include "SessionTabsState.h"

#include "ChatConversation.h"
#include "ChatSessionManager.h"
#include "StoreField.h"
#include "TabReorder.h"

#include <algorithm>

namespace {

// 0: agent-tool tabs (scheduled ones too), 1: shells, 2: creation tabs.
int sortGroup(const AgentSession& session)
{
    // The shell test comes first, so a tab with a shell type counts as a shell whatever its
    // creation flag says.
    if (session.shellType)
        return 1;
    return session.isCreationSession ? 2 : 0;
}

}  // namespace

SessionTabsState::SessionTabsState(QObject* parent) : QObject(parent) {}

void SessionTabsState::setActiveSessions(const QList<AgentSession>& value)
{
    StoreField::assignAndNotify(*this, m_activeSessions, value, &SessionTabsState::activeSessionsChanged);
}

void SessionTabsState::setCreationSession(const std::optional<CreationSession>& value)
{
    StoreField::assignAndNotify(*this, m_creationSession, value, &SessionTabsState::creationSessionChanged);
}

void SessionTabsState::setIsTabSortEnabled(bool value)
{
    StoreField::assignIfChanged(*this, m_isTabSortEnabled, value, &SessionTabsState::isTabSortEnabledChanged);
}

void SessionTabsState::toggleTabSort()
{
    setIsTabSortEnabled(!m_isTabSortEnabled);
}

void SessionTabsState::setChatManagers(const QHash<QUuid, ChatSessionManager*>& value)
{
    m_chatManagers = value;
    // The conversations are matched before the signal, so that a listener asking for one already
    // finds it.
    followChatManagers();
    emit chatManagersChanged();
}

ChatConversation* SessionTabsState::chatConversation(const QUuid& sessionId) const
{
    // Gives null for an unknown session, and also for a conversation that has been destroyed,
    // since the guarded pointer clears itself.
    return m_chatConversations.value(sessionId);
}

bool SessionTabsState::hasLiveChatTurn() const
{
    for (const QPointer<ChatConversation>& conversation : m_chatConversations) {
        if (conversation && conversation->hasLiveTurn())
            return true;
    }
    return false;
}

// Builds a new map from the managers, so sessions without a manager drop out. Every manager in the
// map must be non-null, as it is dereferenced when its conversation is looked up.
void SessionTabsState::followChatManagers()
{
    QHash<QUuid, QPointer<ChatConversation>> conversations;
    for (auto it = m_chatManagers.cbegin(); it != m_chatManagers.cend(); ++it) {
        QPointer<ChatConversation> conversation = m_chatConversations.value(it.key());
        // A known conversation is kept only while it belongs to the session's present manager.
        // When the manager is replaced, the conversation is looked up or made again.
        if (!conversation || conversation->parent() != it.value()) {
            // A manager that was removed and is added again still has its conversation as a child.
            // Reusing that one keeps its state and avoids a second connection.
            conversation = it.value()->findChild<ChatConversation*>(QString(), Qt::FindDirectChildrenOnly);
            if (!conversation) {
                conversation = new ChatConversation(*it.value());
                connect(conversation, &ChatConversation::isProcessingChanged, this,
                        &SessionTabsState::chatProcessingChanged);
            }
        }
        conversations.insert(it.key(), conversation);
    }
    m_chatConversations = conversations;
}

// Changes the first tab with this id in place and announces it even if the callback altered
// nothing; an unknown id does nothing. The callback must not replace the tab list, because it
// holds a reference into it.
void SessionTabsState::updateSession(const QUuid& sessionId, const std::function<void(AgentSession&)>& mutate)
{
    for (AgentSession& session : m_activeSessions) {
        if (session.id != sessionId)
            continue;
        mutate(session);
        emit activeSessionsChanged();
        // Returning right after the signal also matters because a listener may have replaced the
        // list, and the loop must not go on over it.
        return;
    }
}

// Returns a copy, which stays valid when the list changes but does not follow later changes of the
// tab.
std::optional<AgentSession> SessionTabsState::openTab(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_activeSessions) {
        if (session.id == sessionId)
            return session;
    }
    return std::nullopt;
}

std::optional<PaneID> SessionTabsState::paneOwningSession(const QUuid& sessionId) const
{
    if (const std::optional<AgentSession> tab = openTab(sessionId))
        return tab->paneId;
    return std::nullopt;
}

QList<AgentSession> SessionTabsState::otherActiveSessions(const QUuid& excluding) const
{
    QList<AgentSession> others;
    for (const AgentSession& session : m_activeSessions) {
        // Creation tabs are left out as well as the excluded session.
        if (session.id != excluding && !session.isCreationSession)
            others.append(session);
    }
    return others;
}

QList<AgentSession> SessionTabsState::activeShellSessions() const
{
    QList<AgentSession> shells;
    for (const AgentSession& session : m_activeSessions) {
        if (session.shellType)
            shells.append(session);
    }
    return shells;
}

QList<AgentSession> SessionTabsState::sortedActiveSessions() const
{
    if (!m_isTabSortEnabled)
        return m_activeSessions;
    QList<AgentSession> sorted = m_activeSessions;
    // The stable sort keeps the user's order within each group: shell S, agent tab A, creation C,
    // agent tab B becomes A, B, S, C.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AgentSession& a, const AgentSession& b) { return sortGroup(a) < sortGroup(b); });
    return sorted;
}

// Works on the stored order, not the sorted one, and sets the list only when the move reports a
// change.
void SessionTabsState::reorderSessionTabs(const QUuid& draggedId, const QUuid& targetId)
{
    QList<AgentSession> sessions = m_activeSessions;
    if (TabReorder::moveOnto(sessions, draggedId, targetId))
        setActiveSessions(sessions);
}

void SessionTabsState::addChatManager(const QUuid& sessionId, ChatSessionManager* manager)
{
    m_chatManagers.insert(sessionId, manager);
    followChatManagers();
    emit chatManagersChanged();
}

void SessionTabsState::removeChatManager(const QUuid& sessionId)
{
    // An id without a manager emits nothing. The manager itself is not deleted here, only
    // forgotten together with its conversation.
    if (m_chatManagers.remove(sessionId) > 0) {
        m_chatConversations.remove(sessionId);
        emit chatManagersChanged();
    }
}

void SessionTabsState::addHandoffPrompt(const QUuid& sessionId, const QString& prompt)
{
    // A session holds one waiting prompt at most; a newer one replaces the older.
    m_pendingHandoffPrompts.insert(sessionId, prompt);
    emit pendingHandoffPromptsChanged();
}

// Hands the prompt out once: a second call for the same session finds nothing, unless another
// prompt has been added.
std::optional<QString> SessionTabsState::takeHandoffPrompt(const QUuid& sessionId)
{
    const auto pending = m_pendingHandoffPrompts.find(sessionId);
    if (pending == m_pendingHandoffPrompts.end())
        return std::nullopt;
    // The text is copied before the erase, which invalidates the iterator. The signal follows the
    // erase, so a listener no longer sees the prompt as waiting.
    const QString prompt = pending.value();
    m_pendingHandoffPrompts.erase(pending);
    emit pendingHandoffPromptsChanged();
    return prompt;
}
