/*
 * Keeps an agent and a skill inspector in one stacked layout and shows the one the store's
 * inspector target calls for. Empty placeholder widgets hold both places until the setters swap in
 * real inspectors, and route() chooses again after each swap and each change of the active pane.
 */
#include "InspectorRouter.h"

#include "AppState.h"

#include <QStackedLayout>

InspectorRouter::InspectorRouter(AppState& store, QWidget* parent)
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
    connect(&m_store, &AppState::activePaneChanged, this, &InspectorRouter::route);
    route();
}

void InspectorRouter::setAgentInspector(QWidget* inspector)
{
    replace(m_agentInspector, inspector);
}

void InspectorRouter::setSkillInspector(QWidget* inspector)
{
    replace(m_skillInspector, inspector);
}

QWidget* InspectorRouter::currentInspector() const
{
    return m_stack->currentWidget();
}

// `slot` refers to the member itself, so the assignment must come before route(), which would
// otherwise select the deleted widget.
void InspectorRouter::replace(QWidget*& slot, QWidget* inspector)
{
    const int index = m_stack->indexOf(slot);
    m_stack->insertWidget(index, inspector);
    m_stack->removeWidget(slot);
    delete slot;
    slot = inspector;
    route();
}

void InspectorRouter::route()
{
    const bool skill = m_store.inspectorTarget() == InspectorTarget::Skill;
    m_stack->setCurrentWidget(skill ? m_skillInspector : m_agentInspector);
}
