/*
 * Holds the two panes and funnels field changes through updatePane(), which copies the state, runs
 * the mutation in place, emits the pane's signal, then compares before and after to decide which
 * narrower signals and hooks follow. The field setters at the end go that way on the active pane.
 * Assigning a whole pane or switching the active one skips that comparison and the hooks, and
 * announces both the selection and the tabs.
 */
#include "PanesState.h"

#include "StoreField.h"

#include <QMetaObject>

namespace {

// Together with sameTabs() this covers every PaneState field but the id; a field left out of both
// would change without activeSelectionChanged or activeTabsChanged.
bool sameSelection(const PaneState& a, const PaneState& b)
{
    return a.selectedSessionId == b.selectedSessionId && a.selectedFileId == b.selectedFileId
        && a.selectedAgentId == b.selectedAgentId && a.selectedSkillId == b.selectedSkillId;
}

bool sameTabs(const PaneState& a, const PaneState& b)
{
    return a.centerPane == b.centerPane && a.orgChartTabOpen == b.orgChartTabOpen
        && a.agentEditorTabOpen == b.agentEditorTabOpen && a.agentEditorTabName == b.agentEditorTabName
        && a.skillEditorTabOpen == b.skillEditorTabOpen && a.skillEditorTabName == b.skillEditorTabName
        && a.scheduleEditorTabOpen == b.scheduleEditorTabOpen && a.scheduleEditorTabName == b.scheduleEditorTabName
        && a.settingsTabOpen == b.settingsTabOpen && a.viewingBundledFileURL == b.viewingBundledFileURL
        && a.editingSchedule == b.editingSchedule && a.editingCloudTrigger == b.editingCloudTrigger;
}

}  // namespace

PanesState::PanesState(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    // A change to the inactive pane is passed on too, so activePaneChanged may come while the
    // active pane's fields are the same.
    connect(this, &PanesState::primaryPaneChanged, this, &PanesState::activePaneChanged);
    connect(this, &PanesState::secondaryPaneChanged, this, &PanesState::activePaneChanged);
    connect(this, &PanesState::activePaneIdChanged, this, &PanesState::activePaneChanged);
}

void PanesState::setPrimaryPane(const PaneState& value)
{
    StoreField::assignAndNotify(*this, m_primaryPane, value, &PanesState::primaryPaneChanged);
    announceActiveParts();
}

void PanesState::setSecondaryPane(const std::optional<PaneState>& value)
{
    StoreField::assignAndNotify(*this, m_secondaryPane, value, &PanesState::secondaryPaneChanged);
    announceActiveParts();
}

void PanesState::setActivePaneId(PaneID value)
{
    if (value == m_activePaneId)
        return;
    m_activePaneId = value;
    emit activePaneIdChanged();
    announceActiveParts();
}

void PanesState::announceActiveParts()
{
    emit activeSelectionChanged();
    emit activeTabsChanged();
}

void PanesState::setDraggingTabSourcePane(const std::optional<PaneID>& value)
{
    StoreField::assignIfChanged(*this, m_draggingTabSourcePane, value, &PanesState::draggingTabSourcePaneChanged);
}

PaneState PanesState::pane(PaneID id) const
{
    // The fallback to the primary pane serves reads only: updatePane() for the secondary pane
    // without a split changes nothing.
    if (id == PaneID::Secondary && m_secondaryPane)
        return *m_secondaryPane;
    return m_primaryPane;
}

QSet<QUuid> PanesState::visibleSessionIds() const
{
    // A set, so one session shown in both panes counts once.
    QSet<QUuid> visible;
    if (m_primaryPane.centerPane == CenterPane::Terminal && m_primaryPane.selectedSessionId)
        visible.insert(*m_primaryPane.selectedSessionId);
    if (m_secondaryPane && m_secondaryPane->centerPane == CenterPane::Terminal && m_secondaryPane->selectedSessionId)
        visible.insert(*m_secondaryPane->selectedSessionId);
    return visible;
}

SidePanelTarget PanesState::inspectorTarget() const
{
    const PaneState active = activePane();
    if (active.selectedSkillId)
        return SidePanelTarget::Skill;
    if (active.selectedAgentId)
        return SidePanelTarget::Agent;
    return SidePanelTarget::None;
}

void PanesState::updatePane(PaneID id, const std::function<void(PaneState&)>& mutate)
{
    const QSet<QUuid> visibleBefore = visibleSessionIds();
    if (id == PaneID::Secondary && !m_secondaryPane)
        return;
    PaneState& target = id == PaneID::Primary ? m_primaryPane : *m_secondaryPane;
    const std::optional<QUuid> previousAgent = target.selectedAgentId;
    const PaneState activeBefore = activePane();
    mutate(target);
    // Read before any signal goes out: a listener could change the pane or close the split, and
    // `target` must not be touched after that.
    const std::optional<QUuid> newAgent = target.selectedAgentId;
    if (id == PaneID::Primary)
        emit primaryPaneChanged();
    else
        emit secondaryPaneChanged();
    // Compares what activePane() reads, so a change confined to the other pane announces neither
    // part.
    const PaneState activeAfter = activePane();
    if (!sameSelection(activeBefore, activeAfter))
        emit activeSelectionChanged();
    if (!sameTabs(activeBefore, activeAfter))
        emit activeTabsChanged();
    // Runs at once, after the signals, and only for a real move: selecting the same agent again
    // doesn't call it. An unset hook is skipped, since calling an empty std::function throws.
    if (id == m_activePaneId && newAgent != previousAgent && m_hooks.activeAgentMoved)
        m_hooks.activeAgentMoved(newAgent);

    const QSet<QUuid> visible = visibleSessionIds();
    if (visible == visibleBefore || !m_hooks.visibleSessionsMoved)
        return;
    // With sessions A and B on screen before and B and C now, visible is {B, C} and newlyVisible
    // is {C}. When a session only went away, newlyVisible is empty and the hook still runs. With
    // this object as its context, the queued call is dropped if the object is destroyed first.
    const QSet<QUuid> newlyVisible = QSet<QUuid>(visible).subtract(visibleBefore);
    // The sets are the ones computed now, whatever the panes show by the time the call runs.
    QMetaObject::invokeMethod(
        this, [this, visible, newlyVisible] { m_hooks.visibleSessionsMoved(visible, newlyVisible); },
        Qt::QueuedConnection);
}

// Capturing `value` by reference works here and in the setters below because updatePane() runs the
// lambda before it returns.
void PanesState::setCenterPane(CenterPane value)
{
    updateActivePane([&value](PaneState& pane) { pane.centerPane = value; });
}

// Moves the visible sessions only while the pane's centre is the terminal.
void PanesState::setSelectedSessionId(const std::optional<QUuid>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.selectedSessionId = value; });
}

void PanesState::setSelectedFileId(const std::optional<QUuid>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.selectedFileId = value; });
}

// A different value also reaches the activeAgentMoved hook.
void PanesState::setSelectedAgentId(const std::optional<QUuid>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.selectedAgentId = value; });
}

void PanesState::setSelectedSkillId(const std::optional<QUuid>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.selectedSkillId = value; });
}

// Sets the flag alone; the pane's centre is not switched by it.
void PanesState::setOrgChartTabOpen(bool value)
{
    updateActivePane([&value](PaneState& pane) { pane.orgChartTabOpen = value; });
}

void PanesState::setAgentEditorTabOpen(bool value)
{
    updateActivePane([&value](PaneState& pane) { pane.agentEditorTabOpen = value; });
}

// The title is independent of the open flag, so clearing that flag leaves the title in place.
void PanesState::setAgentEditorTabName(const std::optional<QString>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.agentEditorTabName = value; });
}

void PanesState::setSkillEditorTabOpen(bool value)
{
    updateActivePane([&value](PaneState& pane) { pane.skillEditorTabOpen = value; });
}

void PanesState::setSkillEditorTabName(const std::optional<QString>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.skillEditorTabName = value; });
}

void PanesState::setScheduleEditorTabOpen(bool value)
{
    updateActivePane([&value](PaneState& pane) { pane.scheduleEditorTabOpen = value; });
}

void PanesState::setScheduleEditorTabName(const std::optional<QString>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.scheduleEditorTabName = value; });
}

void PanesState::setSettingsTabOpen(bool value)
{
    updateActivePane([&value](PaneState& pane) { pane.settingsTabOpen = value; });
}

void PanesState::setViewingBundledFileURL(const std::optional<QUrl>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.viewingBundledFileURL = value; });
}

// Leaves editingCloudTrigger as it is, just as that field's setter leaves this one.
void PanesState::setEditingSchedule(const std::optional<AgentSchedule>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.editingSchedule = value; });
}

void PanesState::setEditingCloudTrigger(const std::optional<CloudTrigger>& value)
{
    updateActivePane([&value](PaneState& pane) { pane.editingCloudTrigger = value; });
}
