#pragma once

#include "Agent.h"
#include "AgentSchedule.h"
#include "AgentSession.h"
#include "CreationType.h"
#include "lists/PresetSheetConfig.h"
#include "SessionPreset.h"
#include "ShellPreset.h"
#include "Skill.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class RuntimeClock;
class SessionActions;

// The sidebar's own view state: one field for each sheet, popover, inline rename and drag of its tabs,
// all closed or empty when the sidebar is made and never saved. Tab contents set the fields; the
// sidebar presents the sheets from them and clears a field when its sheet closes.
class SidebarState : public QObject {
    Q_OBJECT
public:
    // A row's rename field appears with the row's next layout; focusing it at once would race that.
    static constexpr std::chrono::milliseconds renameFocusDelay {100};

    SidebarState(RuntimeClock& clock, SessionActions& sessionActions, QObject* parent = nullptr);

    bool showingFullHistory() const { return m_showingFullHistory; }
    void setShowingFullHistory(bool value);
    bool showingShortcuts() const { return m_showingShortcuts; }
    void setShowingShortcuts(bool value);
    bool showingNewSession() const { return m_showingNewSession; }
    void setShowingNewSession(bool value);
    bool showingNewSessionInlinePopover() const { return m_showingNewSessionInlinePopover; }
    void setShowingNewSessionInlinePopover(bool value);
    bool showingNewSessionMenuPopover() const { return m_showingNewSessionMenuPopover; }
    void setShowingNewSessionMenuPopover(bool value);
    const std::optional<PresetSheetConfig<SessionPreset>>& sessionPresetSheetConfig() const
    {
        return m_sessionPresetSheetConfig;
    }
    void setSessionPresetSheetConfig(const std::optional<PresetSheetConfig<SessionPreset>>& value);
    const std::optional<PresetSheetConfig<ShellPreset>>& shellPresetSheetConfig() const { return m_shellPresetSheetConfig; }
    void setShellPresetSheetConfig(const std::optional<PresetSheetConfig<ShellPreset>>& value);
    std::optional<QUuid> draggedPresetId() const { return m_draggedPresetId; }
    void setDraggedPresetId(const std::optional<QUuid>& value) { m_draggedPresetId = value; }
    // The agent or skill whose deletion waits for the user's confirmation.
    const std::optional<Agent>& agentToDelete() const { return m_agentToDelete; }
    void setAgentToDelete(const std::optional<Agent>& value);
    const std::optional<Skill>& skillToDelete() const { return m_skillToDelete; }
    void setSkillToDelete(const std::optional<Skill>& value);
    std::optional<QUuid> draggedSessionPresetId() const { return m_draggedSessionPresetId; }
    void setDraggedSessionPresetId(const std::optional<QUuid>& value) { m_draggedSessionPresetId = value; }
    std::optional<QUuid> draggedSkillId() const { return m_draggedSkillId; }
    void setDraggedSkillId(const std::optional<QUuid>& value) { m_draggedSkillId = value; }

    // The Agents tab: the manual new-agent sheet and the dragged row.
    bool showingNewAgent() const { return m_showingNewAgent; }
    void setShowingNewAgent(bool value);
    std::optional<QUuid> draggedAgentId() const { return m_draggedAgentId; }
    void setDraggedAgentId(const std::optional<QUuid>& value) { m_draggedAgentId = value; }

    // The Skills tab: the manual new-skill sheet and the usage statistics.
    bool showingNewSkill() const { return m_showingNewSkill; }
    void setShowingNewSkill(bool value);
    bool showingSkillUsageStats() const { return m_showingSkillUsageStats; }
    void setShowingSkillUsageStats(bool value);
    // Both tabs: what the AI-assisted creation sheet on screen creates.
    std::optional<CreationType> aiCreationKind() const { return m_aiCreationKind; }
    void setAICreationKind(std::optional<CreationType> value);

    // The Schedules tab: the new and edit sheets, the deletion waiting for confirmation, the
    // highlighted row and the dragged row.
    bool showingNewSchedule() const { return m_showingNewSchedule; }
    void setShowingNewSchedule(bool value);
    const std::optional<AgentSchedule>& scheduleToEdit() const { return m_scheduleToEdit; }
    void setScheduleToEdit(const std::optional<AgentSchedule>& value);
    const std::optional<AgentSchedule>& scheduleToDelete() const { return m_scheduleToDelete; }
    void setScheduleToDelete(const std::optional<AgentSchedule>& value);
    std::optional<QUuid> selectedScheduleId() const { return m_selectedScheduleId; }
    void setSelectedScheduleId(const std::optional<QUuid>& value);
    std::optional<QUuid> draggedScheduleId() const { return m_draggedScheduleId; }
    void setDraggedScheduleId(const std::optional<QUuid>& value) { m_draggedScheduleId = value; }

    // The inline rename of a session row: at most one row shows its name field at a time.
    std::optional<QUuid> renamingSessionId() const { return m_renamingSessionId; }
    const QString& renameText() const { return m_renameText; }
    void setRenameText(const QString& text) { m_renameText = text; }
    // Starts editing the session's name in place, from its own name (without a number suffix); the
    // field takes the keyboard a moment later. Creation sessions keep their names.
    void beginSessionRename(const AgentSession& session);
    // Gives the session being renamed the text as typed (empty takes its own name back), then ends
    // the rename.
    void commitSessionRename();
    // Ends the rename and leaves the name as it was.
    void cancelSessionRename();

signals:
    void showingFullHistoryChanged();
    void showingShortcutsChanged();
    void showingNewSessionChanged();
    void showingNewSessionInlinePopoverChanged();
    void showingNewSessionMenuPopoverChanged();
    void sessionPresetSheetConfigChanged();
    void showingNewAgentChanged();
    void showingNewSkillChanged();
    void showingSkillUsageStatsChanged();
    void aiCreationKindChanged();
    void shellPresetSheetConfigChanged();
    void agentToDeleteChanged();
    void skillToDeleteChanged();
    void renamingSessionIdChanged();
    void showingNewScheduleChanged();
    void scheduleToEditChanged();
    void scheduleToDeleteChanged();
    void selectedScheduleIdChanged();
    // The rename field of `sessionId` should take the keyboard now.
    void renameFocusRequested(const QUuid& sessionId);

private:
    void setRenamingSessionId(const std::optional<QUuid>& value);

    RuntimeClock& m_clock;
    SessionActions& m_sessionActions;
    bool m_showingFullHistory = false;
    bool m_showingShortcuts = false;
    bool m_showingNewSession = false;
    bool m_showingNewSessionInlinePopover = false;
    bool m_showingNewSessionMenuPopover = false;
    std::optional<PresetSheetConfig<SessionPreset>> m_sessionPresetSheetConfig;
    std::optional<PresetSheetConfig<ShellPreset>> m_shellPresetSheetConfig;
    std::optional<QUuid> m_draggedPresetId;
    std::optional<Agent> m_agentToDelete;
    std::optional<Skill> m_skillToDelete;
    std::optional<QUuid> m_draggedSessionPresetId;
    bool m_showingNewAgent = false;
    bool m_showingNewSkill = false;
    bool m_showingSkillUsageStats = false;
    std::optional<CreationType> m_aiCreationKind;
    std::optional<QUuid> m_draggedAgentId;
    std::optional<QUuid> m_draggedSkillId;
    bool m_showingNewSchedule = false;
    std::optional<AgentSchedule> m_scheduleToEdit;
    std::optional<AgentSchedule> m_scheduleToDelete;
    std::optional<QUuid> m_selectedScheduleId;
    std::optional<QUuid> m_draggedScheduleId;
    std::optional<QUuid> m_renamingSessionId;
    QString m_renameText;
};
