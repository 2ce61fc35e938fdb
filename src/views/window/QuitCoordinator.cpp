#include "window/QuitCoordinator.h"

#include "SessionProcesses.h"
#include "ChatConversation.h"
#include "AppState.h"
#include "SessionTabsState.h"
#include "RuntimeClock.h"
#include "SessionActions.h"

QuitCoordinator::QuitCoordinator(RuntimeClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

void QuitCoordinator::setStore(AppState* store)
{
    m_store = store;
}

void QuitCoordinator::setUnsavedEditsPrompt(UnsavedEditsPrompt prompt)
{
    m_prompt = std::move(prompt);
}

QuitCoordinator::Reply QuitCoordinator::requestQuit()
{
    if (m_quitting)
        return Reply::TerminateLater;
    if (m_prompting)
        return Reply::Cancel;
    if (!m_store)
        return terminateNow();
    if (!settleUnsavedEdits())
        return Reply::Cancel;
    if (!m_store)
        return terminateNow();

    // Sessions that end from here on are left for the next start's memory extraction.
    m_store->closeMemoryExtraction();
    // The ids are copied first: each close changes the list.
    QList<QUuid> sessionIds;
    bool anyLive = false;
    for (const AgentSession& session : m_store->sessionTabs().activeSessions()) {
        sessionIds.append(session.id);
        anyLive = anyLive || m_store->sessionProcesses().isRunning(session.id);
        const ChatConversation* chat = m_store->sessionTabs().chatConversation(session.id);
        anyLive = anyLive || (chat && chat->hasLiveTurn());
    }
    // Closing still finalises each tab's history record; only a live child needs time to stop.
    for (const QUuid& sessionId : sessionIds)
        m_store->sessionActions().closeTab(sessionId);
    if (!anyLive)
        return terminateNow();
    m_quitting = true;
    m_clock.runAfter(sessionStopTime, this, [this] { emit terminate(); });
    return Reply::TerminateLater;
}

bool QuitCoordinator::settleUnsavedEdits()
{
    const QList<UnsavedEdits::Item> items = UnsavedEdits::items(*m_store);
    if (items.isEmpty())
        return true;
    if (!m_prompt)
        return false;
    m_prompting = true;
    const UnsavedChoice choice = m_prompt(items);
    m_prompting = false;
    // The prompt runs its own event loop, in which the store may have gone.
    if (!m_store)
        return choice != UnsavedChoice::Cancel;
    switch (choice) {
    case UnsavedChoice::Save: return UnsavedEdits::saveAll(*m_store);
    case UnsavedChoice::Discard: return true;
    case UnsavedChoice::Cancel: return false;
    }
    return false;
}

QuitCoordinator::Reply QuitCoordinator::terminateNow()
{
    m_quitting = true;
    emit terminate();
    return Reply::TerminateNow;
}
