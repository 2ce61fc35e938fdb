/*
 * Switches between an empty page and one list of skills under group headers. refresh() rebuilds
 * the rows from the catalogues, the project selection and the selected skill, and runs again when
 * one of those signals a change. User actions take the other direction: a click selects through
 * Navigation, and the header buttons set a sidebar flag, reload the skills or open the creation
 * menu. The handlers do not edit the rows, so a new selection is marked once PanesState signals it
 * and refresh() runs.
 */
#include "skills/SkillsTabView.h"

#include "PanesState.h"
#include "creation/CreationMenu.h"
#include "language/L10nEnvironment.h"
#include "lists/CatalogueListView.h"
#include "commands/CommandKeys.h"
#include "lists/SidebarReorderLists.h"
#include "skills/SkillContextMenu.h"
#include "skills/SkillGroups.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WorkspaceScope.h"

#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>

namespace {

}  // namespace

SkillsTabView::SkillsTabView(Catalogues& catalogues, WorkspaceScope& scope, PanesState& panes,
                             Navigation& navigation, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_catalogues(catalogues),
      m_scope(scope),
      m_panes(panes),
      m_navigation(navigation),
      m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    m_empty = SidebarListPages::emptyState(this);
    m_empty.button->setIcon(SymbolIcon::get(QStringLiteral("plus")));
    // This menu belongs to the button and is reused, unlike the one for the list's Add button,
    // which is built for each click.
    m_empty.button->setMenu(buildNewSkillMenu(m_empty.button));
    m_pages->addWidget(m_empty.page);

    m_list = new CatalogueListView(this);
    m_list->setReorderList(SidebarReorderLists::skills(m_catalogues, m_sidebar));
    m_pages->addWidget(m_list);
    // Headers and placeholders carry no skill, so clicks on them select nothing.
    connect(m_list, &CatalogueListView::itemClicked, this, [this](const CatalogueListRow& row) {
        if (row.skill)
            m_navigation.selectSkill(*row.skill);
    });
    connect(m_list, &CatalogueListView::menuRequested, this, &SkillsTabView::showMenu);
    connect(m_list, &CatalogueListView::buttonClicked, this,
            [this](const CatalogueListRow&, CatalogueListRow::Button button, const QRect& anchor) {
                switch (button) {
                case CatalogueListRow::Button::UsageStats:
                    m_sidebar.setShowingSkillUsageStats(true);
                    break;
                case CatalogueListRow::Button::Reload:
                    m_catalogues.reloadSkills();
                    break;
                case CatalogueListRow::Button::Add: {
                    QMenu* menu = buildNewSkillMenu(this);
                    // popup() returns at once, so the menu has to delete itself when it closes;
                    // otherwise each click would leave one more child on this view.
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    // bottomLeft() still lies inside the rectangle: for a top of 100 and a height
                    // of 20 its y is 119, and the added 1 opens the menu at 120, just below the
                    // anchor.
                    menu->popup(anchor.bottomLeft() + QPoint(0, 1));
                    break;
                }
                }
            });

    // Both calls fill in the empty page, and refresh() below needs the list as well, so they come
    // after the two pages are built.
    retranslate();
    applyColours();
    connect(&catalogues, &Catalogues::skillsChanged, this, &SkillsTabView::refresh);
    connect(&scope, &WorkspaceScope::projectSelectionChanged, this, &SkillsTabView::refresh);
    connect(&panes, &PanesState::activeSelectionChanged, this, &SkillsTabView::refresh);
    refresh();
}

bool SkillsTabView::showsEmptyState() const
{
    return m_pages->currentWidget() == m_empty.page;
}

QMenu* SkillsTabView::buildNewSkillMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    CreationMenu::populate(*menu, m_sidebar, CreationType::Skill, L10nEnvironment::of(this));
    return menu;
}

void SkillsTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The group titles are made in the language; the groups are synced once the change has reached
    // every child, since a sync may delete one.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        QMetaObject::invokeMethod(this, &SkillsTabView::refresh, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void SkillsTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_empty.setTexts(l10n.text(QStringLiteral("No skills found"), QStringLiteral("スキルが見つかりません")),
                     l10n.text(QStringLiteral("Add a skill to get started"), QStringLiteral("スキルを追加して始めましょう")),
                     l10n.text(QStringLiteral("New Skill"), QStringLiteral("新規スキル")));
}

void SkillsTabView::applyColours()
{
    m_empty.colour(QStringLiteral("book.closed"), 24, this);
}

void SkillsTabView::refresh()
{
    // With no skill loaded the method stops here, so the hidden list, and with it groups(), keeps
    // its last rows.
    if (m_catalogues.skills().isEmpty()) {
        m_pages->setCurrentWidget(m_empty.page);
        return;
    }
    m_pages->setCurrentWidget(m_list);
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QUuid> selected = m_panes.selectedSkillId();
    QList<CatalogueListRow> rows;
    for (const SkillGroup& group : SkillGroups::of(
             m_scope.projectSelection(), {m_catalogues.projectSkills(), m_catalogues.userSkills(), m_catalogues.skillsByProject()},
             l10n)) {
        // Each group is flattened into a header followed by its skills or by one placeholder: two
        // skills give three rows, an empty group gives two.
        CatalogueListRow header;
        header.kind = CatalogueListRow::Kind::GroupHeader;
        header.title = group.title;
        if (group.showsButtons)
            header.buttons = {CatalogueListRow::Button::UsageStats, CatalogueListRow::Button::Reload,
                              CatalogueListRow::Button::Add};
        rows.append(header);
        if (group.skills.isEmpty()) {
            CatalogueListRow placeholder;
            placeholder.kind = CatalogueListRow::Kind::Placeholder;
            placeholder.title = l10n.text(QStringLiteral("No skills"), QStringLiteral("スキルはありません"));
            rows.append(placeholder);
        }
        for (const Skill& skill : group.skills) {
            CatalogueListRow row;
            row.kind = CatalogueListRow::Kind::Skill;
            row.id = skill.id;
            // The row carries the skill itself, so the click and menu handlers need no lookup by
            // id.
            row.skill = skill;
            row.title = skill.name;
            row.detail = skill.description;
            // With nothing selected the optional is empty and equals no id, so no row is marked.
            row.selected = selected == skill.id;
            rows.append(row);
        }
    }
    m_list->listModel().setRows(rows);
}

void SkillsTabView::showMenu(const CatalogueListRow& row, const QPoint& globalPosition)
{
    // Only skill rows have a context menu, and the check guards the dereference below.
    if (!row.skill)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    SkillContextMenu::populate(*menu, *row.skill, m_scope, m_catalogues, m_sidebar, L10nEnvironment::of(this),
                               CommandKeys::of(this), SkillContextMenu::folderDialog(window()));
    menu->popup(globalPosition);
}

QList<CatalogueListModel::Group> SkillsTabView::groups() const
{
    return m_list->listModel().groups();
}
