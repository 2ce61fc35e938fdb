/*
 * Shows one group of agents under a header with reload and add buttons, or a placeholder when the
 * group is empty. setGroup stores the group, matches the rows to its agent ids, gives each row its
 * agent and ends with render, which sets the texts and visibility from the stored group. render
 * can therefore run again without new data, and it passes the call on to the rows.
 */
#include "AgentGroupSection.h"

#include "AddIconButton.h"
#include "AgentRowView.h"
#include "CreationMenu.h"
#include "AppState.h"
#include "ItemReorderDropDelegate.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "ReloadButton.h"
#include "SectionPlaceholder.h"
#include "SidebarReorderLists.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

AgentGroupSection::AgentGroupSection(AppState& state, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    m_header = new QLabel(this);
    m_header->setFont(UiFont::system(10, QFont::Medium));
    m_header->setContentsMargins(2, 0, 2, 0);
    LiveLook::textColor(m_header, AppColors::AppSecondary);
    header->addWidget(m_header);
    header->addStretch(1);
    m_reloadButton = new ReloadButton([&state] { state.reloadAgents(); }, this);
    header->addWidget(m_reloadButton);
    m_addButton = new AddIconButton(this);
    PointingHandCursor::apply(m_addButton);
    header->addWidget(m_addButton);
    column->addLayout(header);
    // Starts without text, as render supplies it in the current language.
    m_placeholder = new SectionPlaceholder(QString(), this);
    column->addWidget(m_placeholder);
    m_rows.layout()->setSpacing(2);
    column->addLayout(m_rows.layout());

    connect(m_addButton, &QAbstractButton::clicked, this, &AgentGroupSection::showCreationMenu);
}

void AgentGroupSection::setGroup(const AgentsTabGroup& group)
{
    m_group = group;
    QList<QUuid> ids;
    for (const Agent& agent : group.agents)
        ids.append(agent.id);
    // Rows are matched by agent id, and the reorder handling is bound to that id once, when a row
    // is made. A row must therefore never be reused for another agent.
    const QList<AgentRowView*> rows = m_rows.sync(ids, [this](const QUuid& agentId) {
        auto* row = new AgentRowView(m_state, m_sidebar, this);
        ItemReorderDropDelegate::install(row, agentId, SidebarReorderLists::agents(m_state, m_sidebar));
        return row;
    });
    // Relies on sync returning the rows in the order of ids, which is the order of group.agents.
    for (int index = 0; index < rows.size(); ++index)
        rows.at(index)->setAgent(group.agents.at(index));
    // Comes last, because it renders the rows too and they need their agents first.
    render();
}

void AgentGroupSection::render()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_header->setText(m_group.title.toUpper());
    m_reloadButton->setVisible(m_group.showsButtons);
    m_addButton->setVisible(m_group.showsButtons);
    m_placeholder->setText(l10n.text(QStringLiteral("No agents"), QStringLiteral("エージェントはありません")));
    m_placeholder->setVisible(m_group.agents.isEmpty());
    for (AgentRowView* row : m_rows.shown())
        row->render();
}

QString AgentGroupSection::title() const
{
    return m_group.title;
}

bool AgentGroupSection::showsButtons() const
{
    return m_group.showsButtons;
}

QList<AgentRowView*> AgentGroupSection::rows() const
{
    return m_rows.shown();
}

bool AgentGroupSection::showsPlaceholder() const
{
    // Answers from the group's data and not from the widget, so it holds even while the section is
    // not on screen.
    return m_group.agents.isEmpty();
}

void AgentGroupSection::showCreationMenu()
{
    auto* menu = new QMenu(this);
    // The menu opens without blocking, so it must delete itself on closing; otherwise each click
    // would leave one more child behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CreationMenu::populate(*menu, m_sidebar, CreationType::Agent, L10nEnvironment::of(this));
    menu->popup(m_addButton->mapToGlobal(QPoint(0, m_addButton->height())));
}
