/*
 * Selects the active session at a zero-based index, ignoring an index outside the list.
 */
#include "AppState.h"
#include "SessionTabsState.h"

#include "Navigation.h"

void AppState::selectSessionByIndex(int index)
{
    if (index < 0 || index >= m_sessionTabs->activeSessions().size())
        return;
    navigation().selectSession(m_sessionTabs->activeSessions().at(index).id);
}
