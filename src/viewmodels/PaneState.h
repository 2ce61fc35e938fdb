#pragma once

#include "AgentSchedule.h"
#include "CenterPane.h"
#include "CloudTrigger.h"
#include "PaneID.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The state of one centre pane. A pane does not hold its tabs: session tabs and open files carry the
// id of the pane whose strip shows them. The editor tabs are the flags and titles below.
// There is deliberately no equality: assigning a pane always counts as a change.
struct PaneState {
    explicit PaneState(PaneID paneId) : id(paneId) {}

    PaneID id;
    CenterPane centerPane = CenterPane::Terminal;
    std::optional<QUuid> selectedSessionId;
    std::optional<QUuid> selectedFileId;
    // The agent editor and the inspector of the active pane follow it.
    std::optional<QUuid> selectedAgentId;
    std::optional<QUuid> selectedSkillId;
    bool orgChartTabOpen = false;
    bool agentEditorTabOpen = false;
    std::optional<QString> agentEditorTabName;
    bool skillEditorTabOpen = false;
    std::optional<QString> skillEditorTabName;
    bool scheduleEditorTabOpen = false;
    std::optional<QString> scheduleEditorTabName;
    bool settingsTabOpen = false;
    // A file of the selected skill's folder shown by the skill editor in place of its SKILL.md.
    std::optional<QUrl> viewingBundledFileURL;
    std::optional<AgentSchedule> editingSchedule;
    std::optional<CloudTrigger> editingCloudTrigger;
};
