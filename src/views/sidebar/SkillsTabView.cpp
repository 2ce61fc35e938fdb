/*
 * Switches the Skills tab between an empty page and a scrolling list of skill groups. Everything
 * passes through refresh, which runs at construction, when skills, the project selection or the
 * active pane change, and after a language change. It picks the page, derives the groups from the
 * state, matches them to existing SkillGroupView widgets by key and hands each its group. Requests
 * coming up from the groups are written into the SidebarState or answered with a new-skill menu.
 */
#include "SkillsTabView.h"

#include "AppState.h"
#include "PanesState.h"
#include "CreationMenu.h"
#include "L10nEnvironment.h"
#include "SkillGroupView.h"
#include "SkillGroups.h"
#include "SidebarState.h"
#include "SymbolIcon.h"
#include "UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The colour is looked up once, against the parent's palette at that moment, and stored in the
// label.
QLabel* tintedLabel(const QString& text, int size, QFont::Weight weight, AppColors::Name colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(UiFont::system(size, weight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(colour, parent));
    label->setPalette(palette);
    return label;
}

}  // namespace

SkillsTabView::SkillsTabView(AppState& state, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar)
{
    const L10n l10n = L10nEnvironment::of(this);
    m_pages = new QStackedLayout(this);

    m_emptyPage = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyPage);
    empty->setSpacing(8);
    empty->addStretch(1);
    auto* icon = new QLabel(m_emptyPage);
    icon->setPixmap(SymbolIcon::tinted(QStringLiteral("book.closed"), AppColors::color(AppColors::AppTertiary, this),
                                       24, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    empty->addWidget(tintedLabel(l10n.text(QStringLiteral("No skills found"), QStringLiteral("スキルが見つかりません")),
                                 12, QFont::Medium, AppColors::AppSecondary, m_emptyPage));
    empty->addWidget(tintedLabel(l10n.text(QStringLiteral("Add a skill to get started"),
                                           QStringLiteral("スキルを追加して始めましょう")),
                                 11, QFont::Normal, AppColors::AppTertiary, m_emptyPage));
    m_emptyButton = new QPushButton(SymbolIcon::get(QStringLiteral("plus")),
                                    l10n.text(QStringLiteral("New Skill"), QStringLiteral("新規スキル")), m_emptyPage);
    m_emptyButton->setFont(UiFont::system(12, QFont::Medium));
    // A push button with a menu opens it by itself, so no clicked connection is needed. setMenu
    // does not take ownership; the button owns the menu because it is also passed as its parent.
    m_emptyButton->setMenu(buildNewSkillMenu(m_emptyButton));
    empty->addSpacing(4);
    empty->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_pages->addWidget(m_emptyPage);

    m_listPage = new QScrollArea(this);
    m_listPage->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport, which is why the horizontal scroll bar can be
    // switched off.
    m_listPage->setWidgetResizable(true);
    m_listPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listPage->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(m_listPage);
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    m_groups.layout()->setSpacing(12);
    column->addLayout(m_groups.layout());
    // Takes up the spare height, so that a few groups stay at the top and are not spread over the
    // page.
    column->addStretch(1);
    m_listPage->setWidget(list);
    m_pages->addWidget(m_listPage);

    connect(&state, &AppState::skillsChanged, this, &SkillsTabView::refresh);
    connect(&state, &AppState::projectSelectionChanged, this, &SkillsTabView::refresh);
    // The rows' highlight is read from the panes' state, so a new active pane needs a refresh: it
    // reaches every shown row through setGroup, which repaints them.
    connect(&state.panes(), &PanesState::activePaneChanged, this, &SkillsTabView::refresh);
    refresh();
}

bool SkillsTabView::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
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
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &SkillsTabView::refresh, Qt::QueuedConnection);
}

void SkillsTabView::refresh()
{
    if (m_state.skills().isEmpty()) {
        // The group widgets are left as they are behind the empty page; the next refresh that
        // finds skills syncs them.
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    m_pages->setCurrentWidget(m_listPage);
    const QList<SkillGroup> groups =
        SkillGroups::of(m_state.projectSelection(),
                        {m_state.projectSkills(), m_state.userSkills(), m_state.skillsByProject()},
                        L10nEnvironment::of(this));
    // The user's group keeps its widget whatever its title; project groups are known by their name.
    QList<QString> keys;
    // The user's group is taken to be the last one, so SkillGroups::of must keep it there. Two
    // projects named app and lib give the keys "project:app", "project:lib" and "user"; the prefix
    // keeps a project that is itself called "user" from sharing the last key.
    for (int index = 0; index < groups.size(); ++index)
        keys << (index == groups.size() - 1 ? QStringLiteral("user") : QStringLiteral("project:") + groups[index].title);
    // The connections belong in the factory, which runs for a new widget only. Made in the loop
    // below, they would pile up on kept widgets with each refresh, and one click would be answered
    // several times.
    const QList<SkillGroupView*> views = m_groups.sync(keys, [this](const QString&) {
        auto* group = new SkillGroupView(m_state, m_sidebar, this);
        connect(group, &SkillGroupView::usageStatsRequested, &m_sidebar,
                [this] { m_sidebar.setShowingSkillUsageStats(true); });
        connect(group, &SkillGroupView::deleteRequested, &m_sidebar,
                [this](const Skill& skill) { m_sidebar.setSkillToDelete(skill); });
        connect(group, &SkillGroupView::newSkillMenuRequested, this, [this](QWidget* anchor) {
            // Built anew for each click, in the language of that moment, and deleted on closing.
            // It opens with its top left corner at the bottom left of the button.
            QMenu* menu = buildNewSkillMenu(anchor);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
        });
        return group;
    });
    // Pairs views with groups by position, relying on sync returning the views in the order of
    // keys.
    for (int index = 0; index < views.size(); ++index)
        views[index]->setGroup(groups[index]);
}
