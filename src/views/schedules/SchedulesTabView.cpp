#include "SchedulesTabView.h"

#include "sidebar/AddIconButton.h"
#include "AppState.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "ScheduleGroups.h"
#include "ScheduleSection.h"
#include "ScheduleState.h"
#include "sidebar/SidebarState.h"
#include "controls/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "WorkspaceScope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

SchedulesTabView::SchedulesTabView(AppState& state, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    m_emptyPage = new QWidget(this);
    auto* empty = new QVBoxLayout(m_emptyPage);
    empty->setSpacing(8);
    empty->addStretch(1);
    m_emptySymbol = new QLabel(m_emptyPage);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptySymbol);
    m_emptyTitle = new QLabel(m_emptyPage);
    m_emptyTitle->setFont(UiFont::system(12, QFont::Medium));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyTitle);
    m_emptyHint = new QLabel(m_emptyPage);
    m_emptyHint->setFont(UiFont::system(11));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    empty->addWidget(m_emptyHint);
    empty->addSpacing(4);
    m_emptyButton = new QPushButton(m_emptyPage);
    m_emptyButton->setFont(UiFont::system(12, QFont::Medium));
    m_emptyButton->setIcon(SymbolIcon::get(QStringLiteral("plus")));
    PointingHandCursor::apply(m_emptyButton);
    empty->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_pages->addWidget(m_emptyPage);

    m_listPage = new QScrollArea(this);
    m_listPage->setFrameShape(QFrame::NoFrame);
    m_listPage->setWidgetResizable(true);
    m_listPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listPage->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(m_listPage);
    list->setAutoFillBackground(false);
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(12);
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

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_emptyButton), static_cast<QAbstractButton*>(m_newButton)})
        connect(button, &QAbstractButton::clicked, this, [this] { m_sidebar.setShowingNewSchedule(true); });
    ScheduleState& schedules = m_state.schedules();
    for (auto signal : {&ScheduleState::schedulesChanged, &ScheduleState::liveSessionsChanged})
        connect(&schedules, signal, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_state, &AppState::agentsChanged, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_state.scope(), &WorkspaceScope::projectsChanged, this, &SchedulesTabView::scheduleRefresh);
    connect(&m_sidebar, &SidebarState::selectedScheduleIdChanged, this, &SchedulesTabView::scheduleRefresh);

    retranslate();
    refresh();
}

void SchedulesTabView::setCloudSection(QWidget* section, std::function<bool()> isEmpty)
{
    if (m_cloudSection)
        m_cloudSection->deleteLater();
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
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshPending)
                refresh();
        },
        Qt::QueuedConnection);
}

void SchedulesTabView::refresh()
{
    m_refreshPending = false;
    const L10n l10n = L10nEnvironment::of(this);
    const QList<ScheduleGroup> groups = ScheduleGroups::make(
        m_state.schedules().schedules(), m_state.scope().projects(),
        l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")));
    bool hasLocal = false;
    for (const AgentSchedule& schedule : m_state.schedules().schedules())
        hasLocal = hasLocal || schedule.scope != AgentScope::Cloud;
    const bool cloudEmpty = !m_cloudSection || !m_cloudIsEmpty || m_cloudIsEmpty();
    m_pages->setCurrentWidget(!hasLocal && cloudEmpty ? m_emptyPage : static_cast<QWidget*>(m_listPage));

    QList<QString> keys;
    for (const ScheduleGroup& group : groups)
        keys.append(group.key + QLatin1Char('\n') + group.title);
    QWidget* list = m_listPage->widget();
    const QList<ScheduleSection*> sections =
        m_sections.sync(keys, [this, list](const QString&) { return new ScheduleSection(m_state, m_sidebar, list); });
    for (int index = 0; index < groups.size(); ++index)
        sections.at(index)->setGroup(groups.at(index));
}

bool SchedulesTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

QList<ScheduleSection*> SchedulesTabView::sections() const
{
    return m_sections.shown();
}

void SchedulesTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_emptyTitle->setText(l10n.text(QStringLiteral("No schedules"), QStringLiteral("スケジュールなし")));
    m_emptyHint->setText(l10n.text(QStringLiteral("Add a schedule to automate tasks"),
                                   QStringLiteral("スケジュールを追加してタスクを自動化")));
    m_emptyButton->setText(l10n.text(QStringLiteral("New Schedule"), QStringLiteral("新規スケジュール")));
    m_emptySymbol->setPixmap(SymbolIcon::tinted(QStringLiteral("clock"), AppColors::color(AppColors::AppTertiary, this), 24,
                                                devicePixelRatioF()));
    TextColor::apply(m_emptyTitle, AppColors::color(AppColors::AppSecondary, this));
    TextColor::apply(m_emptyHint, AppColors::color(AppColors::AppTertiary, this));
}

void SchedulesTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        retranslate();
        refresh();
    }
}
