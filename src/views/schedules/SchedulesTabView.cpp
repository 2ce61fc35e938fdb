/*
 * Shows either an empty-state page or a scrolling list of schedule groups, and keeps both in step
 * with the data behind them. Signals of the schedule store, the agent catalogue, the projects and
 * the selection go to scheduleRefresh(), which asks m_refreshOnce for a refresh; refresh() groups
 * the schedules, picks the page and hands each group to its section. A cloud section can be set
 * later and is asked on each refresh whether it is empty. Language and palette changes refresh
 * directly.
 */
#include "SchedulesTabView.h"

#include "lists/AddIconButton.h"
#include "Catalogues.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "ScheduleGroups.h"
#include "ScheduleSection.h"
#include "ScheduleReader.h"
#include "lists/SidebarListPages.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "WorkspaceScope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

SchedulesTabView::SchedulesTabView(const ScheduleReader& schedules, ScheduleActions& scheduleActions,
                                   Catalogues& catalogues, WorkspaceScope& scope, Navigation& navigation, RuntimeClock& clock, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_schedules(schedules),
      m_scheduleActions(scheduleActions),
      m_catalogues(catalogues),
      m_scope(scope),
      m_navigation(navigation),
      m_clock(clock),
      m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    m_empty = SidebarListPages::emptyState(this);
    m_empty.button->setIcon(SymbolIcon::get(QStringLiteral("plus")));
    m_pages->addWidget(m_empty.page);

    const SidebarListPages::List listPage = SidebarListPages::list(this);
    m_listPage = listPage.page;
    QWidget* list = listPage.content;
    m_column = listPage.column;
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    m_newButton = new AddIconButton(list);
    PointingHandCursor::apply(m_newButton);
    header->addWidget(m_newButton);
    m_column->addLayout(header);
    m_sections.layout()->setSpacing(12);
    m_column->addLayout(m_sections.layout());
    m_column->addStretch(1);
    m_listPage->setWidget(list);
    m_pages->addWidget(m_listPage);

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_empty.button), static_cast<QAbstractButton*>(m_newButton)})
        connect(button, &QAbstractButton::clicked, this, [this] { m_sidebar.setShowingNewSchedule(true); });
    // Live sessions, agents and the selection do not alter the grouping, but they go through
    // refresh() too, since setGroup() ends by repainting the rows.
    for (auto signal : {&ScheduleReader::schedulesChanged, &ScheduleReader::liveSessionsChanged})
        connect(&m_schedules, signal, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_scope, &WorkspaceScope::projectsChanged, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_sidebar, &SidebarState::selectedScheduleIdChanged, this, &SchedulesTabView::scheduleRefresh);

    retranslate();
    refresh();
}

void SchedulesTabView::setCloudSection(QWidget* section, std::function<bool()> isEmpty)
{
    if (m_cloudSection)
        m_cloudSection->deleteLater();
    // isEmpty is asked only in refresh(), and nothing here listens to the section, so a change of
    // its emptiness shows at the next refresh.
    m_cloudSection = section;
    m_cloudIsEmpty = std::move(isEmpty);
    if (section) {
        section->setParent(m_listPage->widget());
        // Before the closing stretch.
        m_column->insertWidget(m_column->count() - 1, section);
    }
    refresh();
}

void SchedulesTabView::scheduleRefresh()
{
    m_refreshOnce.ask();
}

void SchedulesTabView::refresh()
{
    // refresh() also runs directly, from the constructor, setCloudSection() and changeEvent(), so
    // m_refreshOnce is told here that the work is done.
    m_refreshOnce.done();
    const L10n l10n = L10nEnvironment::of(this);
    const QList<ScheduleGroup> groups = ScheduleGroups::make(
        m_schedules.schedules(), m_scope.projects(),
        l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")));
    // Cloud schedules in the store do not count, so a store holding only those can still lead to
    // the empty page.
    bool hasLocal = false;
    for (const AgentSchedule& schedule : m_schedules.schedules())
        hasLocal = hasLocal || schedule.scope != AgentScope::Cloud;
    // A missing section or a null isEmpty counts as empty. The order of the tests matters, as
    // calling a null std::function throws.
    const bool cloudEmpty = !m_cloudSection || !m_cloudIsEmpty || m_cloudIsEmpty();
    m_pages->setCurrentWidget(!hasLocal && cloudEmpty ? m_empty.page : static_cast<QWidget*>(m_listPage));

    // The title is part of the key, so a renamed group gets a new key; the line feed keeps key and
    // title apart.
    QList<QString> keys;
    for (const ScheduleGroup& group : groups)
        keys.append(group.key + QLatin1Char('\n') + group.title);
    QWidget* list = m_listPage->widget();
    // A new section ignores its key and gets its content from setGroup(). The loop below pairs
    // sections and groups by index, which needs one section per key, in the order of the keys.
    const QList<ScheduleSection*> sections =
        m_sections.sync(keys, [this, list](const QString&) {
            return new ScheduleSection(m_schedules, m_scheduleActions, m_catalogues, m_navigation, m_clock, m_sidebar, list);
        });
    for (int index = 0; index < groups.size(); ++index)
        sections.at(index)->setGroup(groups.at(index));
}

bool SchedulesTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty.page;
}

QList<ScheduleSection*> SchedulesTabView::sections() const
{
    return m_sections.shown();
}

void SchedulesTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_empty.setTexts(l10n.text(QStringLiteral("No schedules"), QStringLiteral("スケジュールなし")),
                     l10n.text(QStringLiteral("Add a schedule to automate tasks"),
                               QStringLiteral("スケジュールを追加してタスクを自動化")),
                     l10n.text(QStringLiteral("New Schedule"), QStringLiteral("新規スケジュール")));
    m_empty.colour(QStringLiteral("clock"), 24, this);
}

void SchedulesTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // refresh() is needed as well as retranslate(): the title of the user's group is translated
    // there, and the rows are repainted through setGroup().
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        retranslate();
        refresh();
    }
}
