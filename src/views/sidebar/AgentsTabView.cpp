/*
 * Builds a scrollable list of agent groups and two warning lists from the application state, or an
 * empty page when there are no agents. State signals do not touch the widgets directly: they go to
 * scheduleRefresh, which folds a burst of them into one queued refresh. refresh picks the page,
 * syncs the group sections by title and lets refreshWarnings rebuild a warning list only when its
 * ids changed. It also runs watchProcesses, since processes and chats that appear later need
 * connections of their own.
 */
#include "AgentsTabView.h"

#include "AgentGroupSection.h"
#include "AgentProcessManager.h"
#include "AgentWarningRow.h"
#include "AgentsTabGroups.h"
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "CreationMenu.h"
#include "FileManagerReveal.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "RelationWarningStyle.h"
#include "SidebarState.h"
#include "SymbolIcon.h"
#include "TextColor.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kEmptySymbolSize = 24;

QLabel* warningHeader(QWidget* parent)
{
    auto* header = new QLabel(parent);
    header->setFont(UiFont::system(10, QFont::Medium));
    header->setContentsMargins(2, 0, 2, 0);
    return header;
}

// Empties a list of rows. takeAt hands over the layout item, which must be deleted here, but not
// the widget; that goes through deleteLater, so that an event handler of the row still on the
// stack can finish. Hiding the row at once keeps it off the screen until the event loop deletes
// it.
void clearRows(QVBoxLayout* rows)
{
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

// Lists the rows in layout order, or none while the section is hidden. isHidden looks at the
// section's own flag, so the rows are found even if the tab is not on screen. Rows removed by
// clearRows have left the layout and do not appear, though they may not be deleted yet.
template <typename Row>
QList<Row*> rowsOf(const QWidget* section, const QVBoxLayout* rows)
{
    QList<Row*> shown;
    if (section->isHidden())
        return shown;
    for (int index = 0; index < rows->count(); ++index) {
        if (auto* row = qobject_cast<Row*>(rows->itemAt(index)->widget()))
            shown.append(row);
    }
    return shown;
}

}  // namespace

AgentsTabView::AgentsTabView(AppState& state, SidebarState& sidebar, QWidget* parent)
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
    PointingHandCursor::apply(m_emptyButton);
    empty->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_pages->addWidget(m_emptyPage);

    m_listPage = new QScrollArea(this);
    m_listPage->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and with no horizontal bar long texts have to
    // elide or wrap instead of widening the list.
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

    m_parseErrorSection = new QWidget(list);
    auto* parseLayout = new QVBoxLayout(m_parseErrorSection);
    parseLayout->setContentsMargins(0, 0, 0, 0);
    parseLayout->setSpacing(6);
    m_parseErrorHeader = warningHeader(m_parseErrorSection);
    parseLayout->addWidget(m_parseErrorHeader);
    m_parseErrorRows = new QVBoxLayout;
    m_parseErrorRows->setSpacing(2);
    parseLayout->addLayout(m_parseErrorRows);
    column->addWidget(m_parseErrorSection);

    m_relationWarningSection = new QWidget(list);
    auto* relationLayout = new QVBoxLayout(m_relationWarningSection);
    relationLayout->setContentsMargins(0, 0, 0, 0);
    relationLayout->setSpacing(6);
    m_relationWarningHeader = warningHeader(m_relationWarningSection);
    relationLayout->addWidget(m_relationWarningHeader);
    m_relationWarningRows = new QVBoxLayout;
    m_relationWarningRows->setSpacing(2);
    relationLayout->addLayout(m_relationWarningRows);
    column->addWidget(m_relationWarningSection);
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    m_listPage->setWidget(list);
    m_pages->addWidget(m_listPage);

    // popup returns at once, so the menu has to outlive this handler and deletes itself on close.
    // The point (0, height) places it at the button's lower left corner.
    connect(m_emptyButton, &QPushButton::clicked, this, [this] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        CreationMenu::populate(*menu, m_sidebar, CreationType::Agent, L10nEnvironment::of(this));
        menu->popup(m_emptyButton->mapToGlobal(QPoint(0, m_emptyButton->height())));
    });
    for (auto signal : {&AppState::agentsChanged, &AppState::projectSelectionChanged, &AppState::projectsChanged,
                        &AppState::availableCLIProvidersChanged})
        connect(&m_state, signal, this, &AgentsTabView::scheduleRefresh);
    for (auto signal : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged})
        connect(&m_state.sessionTabs(), signal, this, &AgentsTabView::scheduleRefresh);
    connect(&m_state.panes(), &PanesState::activePaneChanged, this, &AgentsTabView::scheduleRefresh);
    connect(&m_state.processManager(), &AgentProcessManager::processesChanged, this, &AgentsTabView::scheduleRefresh);

    retranslate();
    applyColours();
    refresh();
}

// Asks for a refresh from the event loop. The flag stays set until refresh runs, so three signals
// in one turn cost one rebuild. If refresh is called directly in between, it clears the flag and
// the queued call finds nothing to do. With the tab as context, a call still queued when the tab
// is destroyed is dropped.
void AgentsTabView::scheduleRefresh()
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

// Connects to each process and chat once, as m_watched remembers those already done; without it
// each refresh would add another connection to the same signals.
void AgentsTabView::watchProcesses()
{
    for (AgentProcess* process : m_state.processManager().processes()) {
        if (m_watched.contains(process))
            continue;
        m_watched.insert(process);
        for (auto signal : {&AgentProcess::statusChanged, &AgentProcess::backgroundTasksChanged})
            connect(process, signal, this, &AgentsTabView::scheduleRefresh);
        // The address is forgotten on destruction because a later object can be allocated at the
        // same place and would otherwise be taken for one already watched.
        connect(process, &QObject::destroyed, this, [this, process] { m_watched.remove(process); });
    }
    // A chat tab runs while its chat answers, which no process record tells.
    for (ChatSessionManager* chat : m_state.sessionTabs().chatManagers()) {
        if (m_watched.contains(chat))
            continue;
        m_watched.insert(chat);
        connect(chat, &ChatSessionManager::isProcessingChanged, this, &AgentsTabView::scheduleRefresh);
        connect(chat, &QObject::destroyed, this, [this, chat] { m_watched.remove(chat); });
    }
}

void AgentsTabView::refresh()
{
    // Cleared first, so that a signal raised during the rebuild can schedule another refresh.
    m_refreshPending = false;
    watchProcesses();
    const bool empty = m_state.agents().isEmpty();
    m_pages->setCurrentWidget(empty ? static_cast<QWidget*>(m_emptyPage) : m_listPage);

    const QList<AgentsTabGroup> groups =
        AgentsTabGroups::make(m_state.projectSelection(), m_state.projectAgents(), m_state.userAgents(),
                              m_state.agentsByProject(), L10nEnvironment::of(this));
    QList<QString> titles;
    for (const AgentsTabGroup& group : groups)
        titles.append(group.title);
    QWidget* list = m_listPage->widget();
    const QList<AgentGroupSection*> sections =
        m_groups.sync(titles, [this, list](const QString&) { return new AgentGroupSection(m_state, m_sidebar, list); });
    // Sections and groups are paired by position, so the sync result has to follow the order of
    // titles. Each section gets its group again, even an unchanged one, because its rows also show
    // session state that may have moved on.
    for (int index = 0; index < groups.size(); ++index)
        sections.at(index)->setGroup(groups.at(index));
    refreshWarnings(false);
}

// Rebuilds a warning list if its ids differ from those last shown, in content or order, or if
// force is set. With A, B shown, a new list of A, B leaves the rows alone, while B, A or just A
// clears them and builds new ones. The visibility of each section is set every time, whatever that
// test says.
void AgentsTabView::refreshWarnings(bool force)
{
    const L10n l10n = L10nEnvironment::of(this);
    QList<QUuid> parseIds;
    for (const AgentParseError& error : m_state.agentParseErrors())
        parseIds.append(error.id);
    m_parseErrorSection->setVisible(!parseIds.isEmpty());
    if (force || parseIds != m_shownParseErrors) {
        m_shownParseErrors = parseIds;
        clearRows(m_parseErrorRows);
        for (const AgentParseError& error : m_state.agentParseErrors()) {
            auto* row = new AgentWarningRow(QStringLiteral("exclamationmark.triangle.fill"), SystemColors::Orange,
                                            m_parseErrorSection);
            row->setTitledText(error.fileName, error.error, error.reason);
            // The path is copied into the action, which runs on a click long after this loop has
            // ended.
            row->setOnClick([path = error.filePath] { FileManagerReveal::reveal(path); });
            m_parseErrorRows->addWidget(row);
        }
    }

    QList<QUuid> relationIds;
    for (const RelationWarning& warning : m_state.relationWarnings())
        relationIds.append(warning.id);
    m_relationWarningSection->setVisible(!relationIds.isEmpty());
    if (!force && relationIds == m_shownRelationWarnings)
        return;
    m_shownRelationWarnings = relationIds;
    clearRows(m_relationWarningRows);
    AppState& state = m_state;
    for (const RelationWarning& warning : m_state.relationWarnings()) {
        auto* row = new AgentWarningRow(RelationWarningStyle::symbol(warning.kind),
                                        RelationWarningStyle::colour(warning.kind), m_relationWarningSection);
        row->setMessage(warning.message);
        if (warning.kind.kind == RelationWarningKind::Case::BrokenReference) {
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            // The handler runs after this loop, so it copies the parent id and the child name out
            // of the warning; the state is held by reference and has to outlive the row. With the
            // row as context, the connection ends when the row is deleted.
            connect(row, &QWidget::customContextMenuRequested, row,
                    [row, &state, l10n, parentId = warning.parentAgentId, childName = warning.kind.childName](
                        const QPoint& position) {
                        auto* menu = new QMenu(row);
                        menu->setAttribute(Qt::WA_DeleteOnClose);
                        menu->addAction(l10n.text(QStringLiteral("Remove Broken Reference"),
                                                  QStringLiteral("壊れた参照を削除")),
                                        &state, [&state, parentId, childName] {
                                            state.removeBrokenReference(parentId, childName);
                                        });
                        menu->popup(row->mapToGlobal(position));
                    });
        }
        m_relationWarningRows->addWidget(row);
    }
}

void AgentsTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_emptyTitle->setText(l10n.text(QStringLiteral("No agents found"), QStringLiteral("エージェントが見つかりません")));
    m_emptyHint->setText(
        l10n.text(QStringLiteral("Add an agent to get started"), QStringLiteral("エージェントを追加して始めましょう")));
    m_emptyButton->setText(l10n.text(QStringLiteral("New Agent"), QStringLiteral("新規エージェント")));
    m_parseErrorHeader->setText(QStringLiteral("PARSE ERRORS"));
    // Upper case changes the English text; the Japanese one has no case and stays as it is.
    m_relationWarningHeader->setText(
        l10n.text(QStringLiteral("Relation Warnings"), QStringLiteral("リレーション警告")).toUpper());
}

void AgentsTabView::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    TextColor::apply(m_emptyTitle, secondary);
    TextColor::apply(m_emptyHint, tertiary);
    m_emptySymbol->setPixmap(
        SymbolIcon::tinted(QStringLiteral("person.3"), tertiary, kEmptySymbolSize, devicePixelRatioF()));
    m_emptyButton->setIcon(
        QIcon(SymbolIcon::tinted(QStringLiteral("plus"), palette().color(QPalette::ButtonText), 12, 2.0)));
    // The orange is adjusted to stay readable as text on the current surface, so it depends on the
    // palette too.
    const QColor orange = ColorContrast::readable(SystemColors::color(SystemColors::Orange),
                                                  AppColors::themedSurface(palette()), ColorContrast::kText);
    TextColor::apply(m_parseErrorHeader, orange);
    TextColor::apply(m_relationWarningHeader, orange);
}

void AgentsTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
        // refresh keeps warning rows whose ids are unchanged, but their context menus captured the
        // old language, so the rows are rebuilt by force.
        refreshWarnings(true);
    }
    // Covers the tab's own labels and icons; the warning rows react to the palette themselves.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

bool AgentsTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

QList<AgentGroupSection*> AgentsTabView::groups() const
{
    return m_groups.shown();
}

QList<AgentWarningRow*> AgentsTabView::parseErrorRows() const
{
    return rowsOf<AgentWarningRow>(m_parseErrorSection, m_parseErrorRows);
}

QList<AgentWarningRow*> AgentsTabView::relationWarningRows() const
{
    return rowsOf<AgentWarningRow>(m_relationWarningSection, m_relationWarningRows);
}
