/*
 * Holds the sidebar's state and announces changes through signals that carry no value, so a
 * listener reads the getter once told. The usual setter returns early on an equal value, stores,
 * then emits, which keeps a listener that sets the same value again from looping. The inline
 * rename ties together the id of the row, the text typed so far and a delayed focus request from
 * the clock, and hands its result to SessionActions.
 */
#include "lists/SidebarState.h"

#include "RuntimeClock.h"
#include "AgentSchedule.h"
#include "SessionActions.h"

SidebarState::SidebarState(RuntimeClock& clock, SessionActions& sessionActions, QObject* parent)
    : QObject(parent), m_clock(clock), m_sessionActions(sessionActions)
{
}

void SidebarState::setShowingFullHistory(bool value)
{
    if (m_showingFullHistory == value)
        return;
    m_showingFullHistory = value;
    emit showingFullHistoryChanged();
}

void SidebarState::setShowingShortcuts(bool value)
{
    if (m_showingShortcuts == value)
        return;
    m_showingShortcuts = value;
    emit showingShortcutsChanged();
}

void SidebarState::setShowingNewAgent(bool value)
{
    if (m_showingNewAgent == value)
        return;
    m_showingNewAgent = value;
    emit showingNewAgentChanged();
}

void SidebarState::setShowingNewSkill(bool value)
{
    if (m_showingNewSkill == value)
        return;
    m_showingNewSkill = value;
    emit showingNewSkillChanged();
}

void SidebarState::setShowingSkillUsageStats(bool value)
{
    if (m_showingSkillUsageStats == value)
        return;
    m_showingSkillUsageStats = value;
    emit showingSkillUsageStatsChanged();
}

void SidebarState::setAICreationKind(std::optional<CreationType> value)
{
    if (m_aiCreationKind == value)
        return;
    m_aiCreationKind = value;
    emit aiCreationKindChanged();
}

void SidebarState::setAgentToDelete(const std::optional<Agent>& value)
{
    if (m_agentToDelete == value)
        return;
    m_agentToDelete = value;
    emit agentToDeleteChanged();
}

void SidebarState::setShowingNewSession(bool value)
{
    if (m_showingNewSession == value)
        return;
    m_showingNewSession = value;
    emit showingNewSessionChanged();
}

void SidebarState::setShowingNewSessionInlinePopover(bool value)
{
    if (m_showingNewSessionInlinePopover == value)
        return;
    m_showingNewSessionInlinePopover = value;
    emit showingNewSessionInlinePopoverChanged();
}

void SidebarState::setShowingNewSessionMenuPopover(bool value)
{
    if (m_showingNewSessionMenuPopover == value)
        return;
    m_showingNewSessionMenuPopover = value;
    emit showingNewSessionMenuPopoverChanged();
}

void SidebarState::setSessionPresetSheetConfig(const std::optional<PresetSheetConfig<SessionPreset>>& value)
{
    // Emits on each call, equal value or not, so a listener must not take the signal as proof that
    // the config differs.
    m_sessionPresetSheetConfig = value;
    emit sessionPresetSheetConfigChanged();
}

void SidebarState::setShellPresetSheetConfig(const std::optional<PresetSheetConfig<ShellPreset>>& value)
{
    m_shellPresetSheetConfig = value;
    emit shellPresetSheetConfigChanged();
}

void SidebarState::setSkillToDelete(const std::optional<Skill>& value)
{
    // Stored without a comparison too: clearing a value that is already empty still emits.
    m_skillToDelete = value;
    emit skillToDeleteChanged();
}

void SidebarState::beginSessionRename(const AgentSession& session)
{
    if (session.isCreationSession)
        return;
    // The text goes in before the id because setting the id emits renamingSessionIdChanged, and a
    // listener that then reads renameText() must find this session's name.
    m_renameText = session.shownName();
    setRenamingSessionId(session.id);
    // The callback runs after the caller's reference to the session may be gone, so it takes a
    // copy of the id.
    const QUuid sessionId = session.id;
    m_clock.runAfter(renameFocusDelay, this, [this, sessionId] {
        // The rename may have ended or moved on during the delay: starting on A and then on B
        // within 100 ms leaves A's callback silent, and B's asks for the focus.
        if (m_renamingSessionId == sessionId)
            emit renameFocusRequested(sessionId);
    });
}

void SidebarState::commitSessionRename()
{
    // This must come before the lines below, which wipe the id and the text it needs. With no
    // rename running, nothing is sent and no signal follows.
    if (m_renamingSessionId)
        m_sessionActions.renameSession(*m_renamingSessionId, m_renameText);
    m_renameText.clear();
    setRenamingSessionId(std::nullopt);
}

void SidebarState::cancelSessionRename()
{
    m_renameText.clear();
    setRenamingSessionId(std::nullopt);
}

void SidebarState::setRenamingSessionId(const std::optional<QUuid>& value)
{
    // Beginning a rename on the row already being renamed resets the text but emits nothing here;
    // the focus request still follows.
    if (m_renamingSessionId == value)
        return;
    m_renamingSessionId = value;
    emit renamingSessionIdChanged();
}

void SidebarState::setShowingNewSchedule(bool value)
{
    if (m_showingNewSchedule == value)
        return;
    m_showingNewSchedule = value;
    emit showingNewScheduleChanged();
}

void SidebarState::setScheduleToEdit(const std::optional<AgentSchedule>& value)
{
    if (m_scheduleToEdit == value)
        return;
    m_scheduleToEdit = value;
    emit scheduleToEditChanged();
}

void SidebarState::setScheduleToDelete(const std::optional<AgentSchedule>& value)
{
    if (m_scheduleToDelete == value)
        return;
    m_scheduleToDelete = value;
    emit scheduleToDeleteChanged();
}

void SidebarState::setSelectedScheduleId(const std::optional<QUuid>& value)
{
    if (m_selectedScheduleId == value)
        return;
    m_selectedScheduleId = value;
    emit selectedScheduleIdChanged();
}
