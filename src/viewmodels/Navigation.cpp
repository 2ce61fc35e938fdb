#include "Navigation.h"

#include "AppState.h"
#include "AgentSchedule.h"
#include "CloudTrigger.h"

Navigation::Navigation(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

void Navigation::openSecondaryPane()
{
    return m_store.openSecondaryPane();
}

void Navigation::closeSecondaryPane()
{
    return m_store.closeSecondaryPane();
}

void Navigation::toggleOrgChart()
{
    return m_store.toggleOrgChart();
}

void Navigation::selectAgent(Agent agent)
{
    return m_store.selectAgent(agent);
}

void Navigation::showAgentEditor(Agent agent)
{
    return m_store.showAgentEditor(agent);
}

void Navigation::selectSkill(Skill skill)
{
    return m_store.selectSkill(skill);
}

void Navigation::showScheduleEditor(AgentSchedule schedule)
{
    return m_store.showScheduleEditor(schedule);
}

void Navigation::showCloudTriggerEditor(const CloudTrigger& trigger)
{
    return m_store.showCloudTriggerEditor(trigger);
}

void Navigation::selectSession(const QUuid& sessionId)
{
    return m_store.selectSession(sessionId);
}

void Navigation::closeAgentEditor()
{
    return m_store.closeAgentEditor();
}

void Navigation::closeSkillEditor()
{
    return m_store.closeSkillEditor();
}

void Navigation::closeScheduleEditor()
{
    return m_store.closeScheduleEditor();
}

void Navigation::showOrgChartTab(PaneID paneId)
{
    return m_store.showOrgChartTab(paneId);
}

void Navigation::showAgentEditorTab(PaneID paneId)
{
    return m_store.showAgentEditorTab(paneId);
}

void Navigation::showSkillEditorTab(PaneID paneId)
{
    return m_store.showSkillEditorTab(paneId);
}

void Navigation::showScheduleEditorTab(PaneID paneId)
{
    return m_store.showScheduleEditorTab(paneId);
}

void Navigation::showSettingsTab(PaneID paneId)
{
    return m_store.showSettingsTab(paneId);
}

void Navigation::closeOrgChartTab(PaneID paneId)
{
    return m_store.closeOrgChartTab(paneId);
}

void Navigation::closeSettingsTab(PaneID paneId)
{
    return m_store.closeSettingsTab(paneId);
}

void Navigation::toggleSettings()
{
    return m_store.toggleSettings();
}

void Navigation::selectSessionTab(const QUuid& sessionId)
{
    return m_store.selectSessionTab(sessionId);
}

void Navigation::selectFileTab(const QUuid& fileId)
{
    return m_store.selectFileTab(fileId);
}

void Navigation::selectSessionByIndex(int index)
{
    return m_store.selectSessionByIndex(index);
}

void Navigation::moveSession(const QUuid& sessionId, PaneID toPane)
{
    return m_store.moveSession(sessionId, toPane);
}

void Navigation::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    return m_store.moveOpenFile(fileId, toPane);
}
