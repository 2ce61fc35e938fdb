/*
 * Starts loading the shared card places on construction and keeps one switch per pane in a
 * two-slot array, announcing a switch only when its value changes.
 */
#include "OrgChartState.h"

#include "OrgChartPositionsFile.h"

namespace {

// Any pane other than the primary one uses index 1.
int slot(PaneID pane)
{
    return pane == PaneID::Primary ? 0 : 1;
}

}  // namespace

OrgChartState::OrgChartState(RuntimeClock& clock, QObject* parent)
    : QObject(parent), m_positions(clock, OrgChartPositionsFile::defaultPath())
{
    m_positions.load();
}

bool OrgChartState::showGlobalAgents(PaneID pane) const
{
    return m_showGlobalAgents[slot(pane)];
}

void OrgChartState::setShowGlobalAgents(PaneID pane, bool value)
{
    if (m_showGlobalAgents[slot(pane)] == value)
        return;
    m_showGlobalAgents[slot(pane)] = value;
    emit showGlobalAgentsChanged(pane);
}

void OrgChartState::toggleShowGlobalAgents(PaneID pane)
{
    setShowGlobalAgents(pane, !showGlobalAgents(pane));
}
