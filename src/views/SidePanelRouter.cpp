/*
 * Shows one of two stacked inspectors, chosen by the selection and, when there is none, by the
 * sidebar's tab. route() is the one place that chooses; it runs at construction, after an
 * inspector is replaced, and on either store signal.
 */
#include "SidePanelRouter.h"

#include "AppState.h"

#include <QStackedLayout>

SidePanelRouter::SidePanelRouter(AppState& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_stack(new QStackedLayout(this)),
      m_agentInspector(new QWidget(this)),
      m_skillInspector(new QWidget(this))
{
    m_agentInspector->setObjectName(QStringLiteral("agentInspectorSlot"));
    m_skillInspector->setObjectName(QStringLiteral("skillInspectorSlot"));
    m_stack->addWidget(m_agentInspector);
    m_stack->addWidget(m_skillInspector);
    connect(&m_store, &AppState::activePaneChanged, this, &SidePanelRouter::route);
    connect(&m_store, &AppState::sidebarTabChanged, this, &SidePanelRouter::route);
    route();
}

void SidePanelRouter::setAgentInspector(QWidget* inspector)
{
    replace(m_agentInspector, inspector);
}

void SidePanelRouter::setSkillInspector(QWidget* inspector)
{
    replace(m_skillInspector, inspector);
}

QWidget* SidePanelRouter::currentInspector() const
{
    return m_stack->currentWidget();
}

void SidePanelRouter::replace(QWidget*& slot, QWidget* inspector)
{
    const int index = m_stack->indexOf(slot);
    // The new widget takes the old one's index before that one is removed and deleted; `slot` is
    // the member itself, so route() then finds the new pointer.
    m_stack->insertWidget(index, inspector);
    m_stack->removeWidget(slot);
    delete slot;
    slot = inspector;
    route();
}

void SidePanelRouter::route()
{
    // With nothing selected, the inspector asks for what the sidebar lists.
    const SidePanelTarget target = m_store.inspectorTarget();
    // For example, no selection with the Skills tab gives the skill inspector, while an agent
    // target on that tab still gives the agent inspector.
    const bool skill = target == SidePanelTarget::Skill
        || (target == SidePanelTarget::None && m_store.sidebarTab() == SidebarTab::Skills);
    m_stack->setCurrentWidget(skill ? m_skillInspector : m_agentInspector);
}
