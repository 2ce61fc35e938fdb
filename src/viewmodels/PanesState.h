#pragma once

#include "PaneState.h"
#include "SidePanelTarget.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

// The two centre panes of the window: the primary one, the secondary one while the editor is split,
// which of them is active, and the pane a tab is being dragged from. The active pane's fields are
// reached directly here too: reading one reads the active pane, assigning one changes that pane.
//
// The panes and the active pane's fields announce every assignment (a pane has no equality); the
// active pane's id and the drag source only a change. A view that shows only part of the active pane
// listens to the signal of that part: what it has selected, or what its centre and tabs show.
class PanesState : public QObject {
    Q_OBJECT

public:
    // What the store does after a pane has changed. `activeAgentMoved` hears the active pane's new
    // selected agent when a change moved it; `visibleSessionsMoved` hears, later on the event loop, the
    // sessions on screen now and those of them that were not before.
    struct Hooks {
        std::function<void(const std::optional<QUuid>& agentId)> activeAgentMoved;
        std::function<void(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible)> visibleSessionsMoved;
    };

    explicit PanesState(Hooks hooks, QObject* parent = nullptr);

    const PaneState& primaryPane() const { return m_primaryPane; }
    void setPrimaryPane(const PaneState& value);
    const std::optional<PaneState>& secondaryPane() const { return m_secondaryPane; }
    void setSecondaryPane(const std::optional<PaneState>& value);
    PaneID activePaneId() const { return m_activePaneId; }
    void setActivePaneId(PaneID value);
    std::optional<PaneID> draggingTabSourcePane() const { return m_draggingTabSourcePane; }
    void setDraggingTabSourcePane(const std::optional<PaneID>& value);

    // A copy of the pane; the secondary pane without a split reads the primary one (whose id stays
    // primary).
    PaneState pane(PaneID id) const;
    PaneState activePane() const { return pane(m_activePaneId); }
    // The selected sessions of the panes whose centre shows the terminal: zero, one or two ids.
    QSet<QUuid> visibleSessionIds() const;
    // Which inspector the right-hand panel shows: the skill's when the active pane has a skill selected,
    // else the agent's when it has an agent selected, else none.
    SidePanelTarget inspectorTarget() const;

    // The fields of the active pane.
    CenterPane centerPane() const { return activePane().centerPane; }
    void setCenterPane(CenterPane value);
    std::optional<QUuid> selectedSessionId() const { return activePane().selectedSessionId; }
    void setSelectedSessionId(const std::optional<QUuid>& value);
    std::optional<QUuid> selectedFileId() const { return activePane().selectedFileId; }
    void setSelectedFileId(const std::optional<QUuid>& value);
    std::optional<QUuid> selectedAgentId() const { return activePane().selectedAgentId; }
    void setSelectedAgentId(const std::optional<QUuid>& value);
    std::optional<QUuid> selectedSkillId() const { return activePane().selectedSkillId; }
    void setSelectedSkillId(const std::optional<QUuid>& value);
    bool orgChartTabOpen() const { return activePane().orgChartTabOpen; }
    void setOrgChartTabOpen(bool value);
    bool agentEditorTabOpen() const { return activePane().agentEditorTabOpen; }
    void setAgentEditorTabOpen(bool value);
    std::optional<QString> agentEditorTabName() const { return activePane().agentEditorTabName; }
    void setAgentEditorTabName(const std::optional<QString>& value);
    bool skillEditorTabOpen() const { return activePane().skillEditorTabOpen; }
    void setSkillEditorTabOpen(bool value);
    std::optional<QString> skillEditorTabName() const { return activePane().skillEditorTabName; }
    void setSkillEditorTabName(const std::optional<QString>& value);
    bool scheduleEditorTabOpen() const { return activePane().scheduleEditorTabOpen; }
    void setScheduleEditorTabOpen(bool value);
    std::optional<QString> scheduleEditorTabName() const { return activePane().scheduleEditorTabName; }
    void setScheduleEditorTabName(const std::optional<QString>& value);
    bool settingsTabOpen() const { return activePane().settingsTabOpen; }
    void setSettingsTabOpen(bool value);
    std::optional<QUrl> viewingBundledFileURL() const { return activePane().viewingBundledFileURL; }
    void setViewingBundledFileURL(const std::optional<QUrl>& value);
    std::optional<AgentSchedule> editingSchedule() const { return activePane().editingSchedule; }
    void setEditingSchedule(const std::optional<AgentSchedule>& value);
    std::optional<CloudTrigger> editingCloudTrigger() const { return activePane().editingCloudTrigger; }
    void setEditingCloudTrigger(const std::optional<CloudTrigger>& value);

signals:
    void primaryPaneChanged();
    void secondaryPaneChanged();
    void activePaneIdChanged();
    void draggingTabSourcePaneChanged();
    // Any change that can alter what the active pane holds: either pane, or which pane is active.
    void activePaneChanged();
    // The active pane's selected session, file, agent or skill may be others now: one of them
    // changed, another pane became active, or a pane was assigned whole.
    void activeSelectionChanged();
    // What the active pane's centre shows may be other now: its centre, its editor tabs and their
    // titles, the skill file, schedule or cloud trigger being edited changed, another pane became
    // active, or a pane was assigned whole.
    void activeTabsChanged();

private:
    // See PaneUpdates::apply(), the store's way in.
    void updatePane(PaneID id, const std::function<void(PaneState&)>& mutate);
    void updateActivePane(const std::function<void(PaneState&)>& mutate) { updatePane(m_activePaneId, mutate); }
    // Both of the active pane's parts, for a change that may have moved either.
    void announceActiveParts();
    friend class PaneUpdates;

    Hooks m_hooks;
    PaneState m_primaryPane {PaneID::Primary};
    std::optional<PaneState> m_secondaryPane;
    PaneID m_activePaneId {PaneID::Primary};
    std::optional<PaneID> m_draggingTabSourcePane;
};
