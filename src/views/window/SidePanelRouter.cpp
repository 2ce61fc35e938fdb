/*
 * Shows one of two inspector slots in a stacked layout, each starting as an empty placeholder
 * widget. Selection changes, sidebar tab changes and the panel's own showing lead to route(),
 * which picks the slot and, if the panel is visible, has made() run a pending factory. made() and
 * the setters that take a widget swap it in through replace(), which routes again.
 */
#include "window/SidePanelRouter.h"

#include "PanesState.h"
#include "WindowState.h"

#include <QStackedLayout>

SidePanelRouter::SidePanelRouter(PanesState& panes, WindowState& window, QWidget* parent)
    : QWidget(parent), m_panes(panes), m_window(window), m_stack(new QStackedLayout(this))
{
    m_agentInspector.widget = new QWidget(this);
    m_skillInspector.widget = new QWidget(this);
    m_agentInspector.widget->setObjectName(QStringLiteral("agentInspectorSlot"));
    m_skillInspector.widget->setObjectName(QStringLiteral("skillInspectorSlot"));
    m_stack->addWidget(m_agentInspector.widget);
    m_stack->addWidget(m_skillInspector.widget);
    connect(&m_panes, &PanesState::activeSelectionChanged, this, &SidePanelRouter::route);
    connect(&m_window, &WindowState::sidebarTabChanged, this, &SidePanelRouter::route);
    route();
}

void SidePanelRouter::setAgentInspector(QWidget* inspector)
{
    // Drop a pending factory, or it would later replace the inspector given here.
    m_agentInspector.make = nullptr;
    replace(m_agentInspector, inspector);
}

void SidePanelRouter::setSkillInspector(QWidget* inspector)
{
    m_skillInspector.make = nullptr;
    replace(m_skillInspector, inspector);
}

void SidePanelRouter::setAgentInspector(Factory make)
{
    m_agentInspector.make = std::move(make);
    // A visible panel with this slot on top builds at once; otherwise the factory waits.
    route();
}

void SidePanelRouter::setSkillInspector(Factory make)
{
    m_skillInspector.make = std::move(make);
    route();
}

QWidget* SidePanelRouter::agentInspector()
{
    return made(m_agentInspector);
}

QWidget* SidePanelRouter::skillInspector()
{
    return made(m_skillInspector);
}

QWidget* SidePanelRouter::currentInspector() const
{
    return m_stack->currentWidget();
}

QWidget* SidePanelRouter::made(Slot& slot)
{
    if (slot.make) {
        // The factory leaves the slot before it runs, because replace() calls route(), which comes
        // back here and must not build a second time.
        const Factory make = std::move(slot.make);
        slot.make = nullptr;
        replace(slot, make());
    }
    return slot.widget;
}

void SidePanelRouter::replace(Slot& slot, QWidget* inspector)
{
    const bool shown = m_stack->currentWidget() == slot.widget;
    const int index = m_stack->indexOf(slot.widget);
    // The new widget takes the old one's index, so the slot keeps its place in the stack.
    m_stack->insertWidget(index, inspector);
    m_stack->removeWidget(slot.widget);
    delete slot.widget;
    slot.widget = inspector;
    if (shown)
        m_stack->setCurrentWidget(inspector);
    route();
}

void SidePanelRouter::route()
{
    // With nothing selected, the inspector asks for what the sidebar lists.
    const SidePanelTarget target = m_panes.inspectorTarget();
    // With no target, the Skills tab gives the skill slot and another tab the agent slot.
    const bool skill = target == SidePanelTarget::Skill
        || (target == SidePanelTarget::None && m_window.sidebarTab() == SidebarTab::Skills);
    Slot& slot = skill ? m_skillInspector : m_agentInspector;
    // A hidden panel (the inspector is hidden when the window opens) makes its inspector when shown.
    m_stack->setCurrentWidget(isVisible() ? made(slot) : slot.widget);
}

void SidePanelRouter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    route();
}
