#pragma once

#include "AgentSchedule.h"
#include "CreationType.h"
#include "lists/PresetSheetConfig.h"
#include "SessionPreset.h"
#include "ShellPreset.h"

#include <QObject>

#include <functional>

class Catalogues;
class CloudTriggerState;
class SessionActions;
class SessionHistoryReader;
class MemoryState;
class PresetState;
class QDialog;
class QWidget;
class RuntimeClock;
class ScheduleActions;
class SessionLauncher;
class SessionTabsState;
class SidebarState;
class SkillUsageState;
class WorkspaceScope;

// Presents the sidebar's sheets. Tabs only set a field of SidebarState; each field raises its own
// sheet here, built fresh from the field's value, window-modal over the sidebar's window, and the field
// is emptied again when the sheet closes, however it closes.
class SidebarSheets : public QObject {
    Q_OBJECT
public:
    // The store's objects the sheets show and call, built by the sidebar.
    struct Store {
        WorkspaceScope& scope;
        PresetState& presets;
        const SessionHistoryReader& history;
        SessionActions& sessionActions;
        MemoryState& memory;
        SessionTabsState& sessionTabs;
        Catalogues& catalogues;
        ScheduleActions& scheduleActions;
        CloudTriggerState& cloudTriggers;
        SkillUsageState& skillUsage;
        SessionLauncher& launcher;
        RuntimeClock& clock;
    };

    SidebarSheets(const Store& store, SidebarState& sidebar, QWidget* host);

    // "Configure & Start": showingNewSession.
    void presentNewSession();
    // The whole history: showingFullHistory.
    void presentFullHistory();
    // A new, edited or saved-from-session preset: sessionPresetSheetConfig.
    void presentSessionPreset(const PresetSheetConfig<SessionPreset>& config);
    // A new, edited or saved-from-shell shell preset: shellPresetSheetConfig.
    void presentShellPreset(const PresetSheetConfig<ShellPreset>& config);
    // The manual new-agent form: showingNewAgent.
    void presentNewAgent();
    // The manual new-skill form: showingNewSkill.
    void presentNewSkill();
    // The uses of the skills over time: showingSkillUsageStats.
    void presentSkillUsageStats();
    // A new local schedule: showingNewSchedule.
    void presentNewSchedule();
    // The edit sheet of a schedule: scheduleToEdit.
    void presentScheduleEdit(const AgentSchedule& schedule);
    // An AI-assisted creation of an agent or a skill: aiCreationKind.
    void presentAICreation(CreationType kind);

private:
    // Shows the sheet and runs `reset` once it has closed.
    void open(QDialog* sheet, std::function<void()> reset);

    Store m_store;
    SidebarState& m_sidebar;
    QWidget* m_host;
};
