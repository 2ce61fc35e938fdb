/*
 * Builds a tab that lists open sessions, presets and past sessions, and keeps it in step with the
 * store. The constructor makes the fixed widgets once and connects the store's change signals to
 * scheduleRefresh; refresh then reads the store anew and passes the results to one method per
 * section. Session and preset rows are matched by id and given fresh data, while the history
 * groups are replaced as a whole when their inputs differ. The new-session popover is driven by
 * two flags in SidebarState: a button sets one, its change signal leads to presentPopover, and
 * closing the popover clears it.
 */
#include "sessions/SessionsTabView.h"
#include "sessions/SessionListOrder.h"

#include "lists/AddIconButton.h"
#include "SessionProcesses.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "SessionActions.h"
#include "SessionHistoryReader.h"
#include "lists/ItemReorderDropDelegate.h"
#include "language/L10nEnvironment.h"
#include "sessions/NewSessionPopover.h"
#include "controls/PointingHandCursor.h"
#include "PresetState.h"
#include "sessions/SessionHistoryRowView.h"
#include "sessions/SessionPresetRowView.h"
#include "sessions/SessionRowModel.h"
#include "sessions/SessionRowView.h"
#include "SessionTimeGroup.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarListPages.h"
#include "lists/SidebarState.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/UiFont.h"
#include "Catalogues.h"
#include "MemoryState.h"
#include "SessionLauncher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <initializer_list>

// Store is copied, but its members are references, so the objects behind them must outlive this
// view.
SessionsTabView::SessionsTabView(const Store& store, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_store(store), m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    // The whole tab's empty state.
    m_empty = SidebarListPages::emptyState(this);
    m_pages->addWidget(m_empty.page);

    // The list.
    const SidebarListPages::List listPage = SidebarListPages::list(this);
    m_listPage = listPage.page;
    QWidget* list = listPage.content;
    QVBoxLayout* column = listPage.column;
    m_listPage->setWidget(list);
    m_pages->addWidget(m_listPage);

    // The section is built around the layout of m_sessionRows, so the rows that sync makes later
    // appear in it without being added here.
    const SidebarListPages::Section active =
        SidebarListPages::section(list, m_sessionRows.layout(), SidebarListPages::AddButton::Shown);
    m_activeSection = active.widget;
    m_activeHeader = active.header;
    m_activeAddButton = active.addButton;
    column->addWidget(m_activeSection);

    // Stands in for the active section when no session is open but presets or history still fill
    // the list; refreshActive shows exactly one of the two.
    m_activePlaceholder = new QWidget(list);
    auto* placeholderLayout = new QVBoxLayout(m_activePlaceholder);
    placeholderLayout->setContentsMargins(0, 20, 0, 20);
    placeholderLayout->setSpacing(6);
    auto* placeholderHeaderRow = new QHBoxLayout;
    placeholderHeaderRow->addStretch(1);
    m_placeholderAddButton = new AddIconButton(m_activePlaceholder);
    placeholderHeaderRow->addWidget(m_placeholderAddButton);
    placeholderLayout->addLayout(placeholderHeaderRow);
    m_placeholderEmpty = SidebarListPages::emptyState(m_activePlaceholder);
    placeholderLayout->addWidget(m_placeholderEmpty.page);
    column->addWidget(m_activePlaceholder);

    const SidebarListPages::Section presets =
        SidebarListPages::section(list, m_presetRows.layout(), SidebarListPages::AddButton::None);
    m_presetsSection = presets.widget;
    m_presetsHeader = presets.header;
    column->addWidget(m_presetsSection);

    m_historySection = new QWidget(list);
    m_historyLayout = new QVBoxLayout(m_historySection);
    m_historyLayout->setContentsMargins(0, 0, 0, 0);
    m_historyLayout->setSpacing(10);
    m_historyHeader = SidebarListPages::sectionHeader(m_historySection);
    // The header takes index 0 of this layout and the View All button index 1. refreshHistory
    // inserts the groups at index 1, between them, so a widget added before the button would shift
    // that place.
    m_historyLayout->addWidget(m_historyHeader);
    m_viewAllButton = new QPushButton(m_historySection);
    m_viewAllButton->setFlat(true);
    m_viewAllButton->setFont(UiFont::system(11));
    m_viewAllButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 8px; text-align: left; }"));
    PointingHandCursor::apply(m_viewAllButton);
    m_historyLayout->addWidget(m_viewAllButton, 0, Qt::AlignLeft);
    column->addWidget(m_historySection);
    // Takes up the spare height, so the sections stay together at the top when the list is short.
    column->addStretch(1);

    // The click only sets the flag. The popover is opened from the flag's change signal below, so
    // a flag set elsewhere opens it in the same way.
    connect(m_activeAddButton, &QAbstractButton::clicked, this,
            [this] { m_sidebar.setShowingNewSessionMenuPopover(true); });
    connect(m_placeholderAddButton, &QAbstractButton::clicked, this,
            [this] { m_sidebar.setShowingNewSessionMenuPopover(true); });
    for (const SidebarListPages::EmptyState* empty : {&m_empty, &m_placeholderEmpty})
        connect(empty->button, &QPushButton::clicked, this, &SessionsTabView::newSessionButtonClicked);
    connect(m_viewAllButton, &QPushButton::clicked, this, [this] { m_sidebar.setShowingFullHistory(true); });
    // Clearing the flag changes it too, so the handler acts only when it has become true.
    connect(&m_sidebar, &SidebarState::showingNewSessionMenuPopoverChanged, this, [this] {
        if (m_sidebar.showingNewSessionMenuPopover())
            presentPopover(false);
    });
    connect(&m_sidebar, &SidebarState::showingNewSessionInlinePopoverChanged, this, [this] {
        if (m_sidebar.showingNewSessionInlinePopover())
            presentPopover(true);
    });

    // Everything the tab shows; any change rebuilds it once, on the next turn of the event loop.
    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &SessionsTabView::scheduleRefresh);
    connect(&m_store.memory, &MemoryState::extractingSessionsChanged, this, &SessionsTabView::scheduleRefresh);
    // A braced list deduces one type, so each of these loops can hold only signals with the same
    // class and parameters; one with other parameters needs a loop of its own.
    for (auto signal : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged,
                        &SessionTabsState::chatProcessingChanged})
        connect(&m_store.sessionTabs, signal, this, &SessionsTabView::scheduleRefresh);
    connect(&m_store.panes, &PanesState::activeSelectionChanged, this, &SessionsTabView::scheduleRefresh);
    SessionProcesses& manager = m_store.sessionProcesses;
    for (auto signal : {&SessionProcesses::processesChanged, &SessionProcesses::lastInteractionChanged,
                        &SessionProcesses::lastUserPromptChanged})
        connect(&manager, signal, this, &SessionsTabView::scheduleRefresh);
    for (auto signal : {&SessionProcesses::statusChanged, &SessionProcesses::unreadOutputChanged,
                        &SessionProcesses::backgroundTasksChanged})
        connect(&manager, signal, this, &SessionsTabView::scheduleRefresh);
    connect(&m_store.presets, &PresetState::sessionPresetsChanged, this, &SessionsTabView::scheduleRefresh);
    connect(&m_store.history, &SessionHistoryReader::recordsChanged, this, &SessionsTabView::scheduleRefresh);

    // No history labels exist yet, so applyColours reaches only the fixed texts here;
    // refreshHistory colours the labels it makes. The direct refresh fills the tab before the
    // constructor returns.
    retranslate();
    applyColours();
    refresh();
}

// Sets only the texts of widgets that live as long as the tab. The history labels are made from
// the records in refreshHistory, which is why changeEvent also schedules a refresh after a
// language change.
void SessionsTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    for (const SidebarListPages::EmptyState* empty : {&m_empty, &m_placeholderEmpty})
        empty->setTexts(l10n.text(QStringLiteral("No active sessions"), QStringLiteral("アクティブなセッションなし")),
                        l10n.text(QStringLiteral("Start an agent to begin"), QStringLiteral("エージェントを開始して始めましょう")),
                        l10n.text(QStringLiteral("New Session"), QStringLiteral("新規セッション")));
    // "Active" and "History" are the same in both languages.
    m_activeHeader->setText(QStringLiteral("ACTIVE"));
    m_presetsHeader->setText(l10n.text(QStringLiteral("Presets"), QStringLiteral("プリセット")).toUpper());
    m_historyHeader->setText(QStringLiteral("HISTORY"));
    m_viewAllButton->setText(QStringLiteral("View All..."));
}

void SessionsTabView::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    for (QWidget* text : std::initializer_list<QWidget*>{m_activeHeader, m_presetsHeader, m_historyHeader,
                                                         m_viewAllButton})
        TextColor::apply(text, secondary);
    // The labels are found by object name because they are replaced with their groups and no
    // member points to them. The name must match the one set in refreshHistory.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("historyGroupLabel")))
        TextColor::apply(label, tertiary);
    m_empty.colour(QStringLiteral("terminal"), 24, this);
    m_placeholderEmpty.colour(QStringLiteral("terminal"), 20, this);
    for (const SidebarListPages::EmptyState* empty : {&m_empty, &m_placeholderEmpty})
        empty->tintPlus(this);
}

void SessionsTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        scheduleRefresh();
    }
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void SessionsTabView::scheduleRefresh()
{
    m_refreshOnce.ask();
}

void SessionsTabView::refresh()
{
    // Told before the store is read, on both ways in: the callback of m_refreshOnce and a direct
    // call such as the constructor's.
    m_refreshOnce.done();
    const QList<AgentSession> sessions =
        SessionListOrder::sortedSessions(m_store.sessionTabs.activeSessions(), m_store.sessionProcesses.lastInteractions());
    const QList<SessionRecord> history =
        SessionListOrder::historyRecords(m_store.sessionTabs.activeSessions(), m_store.history.records());
    // One filled list is enough for the list page. With no sessions, one preset and no history,
    // the list page shows the placeholder and the presets, and the history section is hidden.
    const bool empty = sessions.isEmpty() && m_store.presets.sessionPresets().isEmpty() && history.isEmpty();
    m_pages->setCurrentWidget(empty ? m_empty.page : m_listPage);

    // The sections are brought up to date even behind the empty page, so the accessors that read
    // their rows and visibility do not report old content.
    refreshActive(sessions);
    refreshPresets();
    refreshHistory(history);
}

void SessionsTabView::refreshActive(const QList<AgentSession>& sessions)
{
    m_activeSection->setVisible(!sessions.isEmpty());
    m_activePlaceholder->setVisible(sessions.isEmpty());

    QList<QUuid> ids;
    // The ids must stay in the order of sessions, one for each, because the loop below pairs rows
    // and sessions by index.
    for (const AgentSession& session : sessions)
        ids << session.id;
    // A row is made without its session's data; setModel below supplies that to new and kept rows
    // alike.
    const QList<SessionRowView*> rows = m_sessionRows.sync(
        ids, [this](const QUuid&) { return new SessionRowView(m_store.navigation, m_store.sessionProcesses, m_store.sessionTabs,
                                  m_store.launcher, m_store.sessionActions, m_sidebar, m_activeSection); });
    for (int index = 0; index < sessions.size(); ++index)
        rows.at(index)->setModel(SessionRowModel::make(sessions.at(index), m_store.sessionTabs, m_store.sessionProcesses,
                                                       m_store.panes, m_store.catalogues, m_store.sessionActions));
}

void SessionsTabView::refreshPresets()
{
    const QList<SessionPreset>& presets = m_store.presets.sessionPresets();
    m_presetsSection->setVisible(!presets.isEmpty());
    QList<QUuid> ids;
    for (const SessionPreset& preset : presets)
        ids << preset.id;
    const QList<SessionPresetRowView*> rows = m_presetRows.sync(ids, [this](const QUuid& presetId) {
        auto* row = new SessionPresetRowView(m_store.presets, m_store.launcher, m_sidebar, m_presetsSection);
        // Bound to the preset's id, which stays the same for the row, so it belongs with the
        // making of the row. The preset's contents can change and are set again at every refresh.
        ItemReorderDropDelegate::install(row, presetId, SidebarReorderLists::sessionPresets(m_store.presets, m_sidebar));
        return row;
    });
    for (int index = 0; index < presets.size(); ++index)
        rows.at(index)->setPreset(presets.at(index));
}

// Replaces all groups at once, but only if the records, the extractions among them or the language
// changed. Refreshes also come from process and selection changes, and rebuilding on those would
// destroy a row's open context menu, which is a child of the row.
void SessionsTabView::refreshHistory(const QList<SessionRecord>& records)
{
    m_historySection->setVisible(!records.isEmpty());
    const L10n l10n = L10nEnvironment::of(this);
    // Picks whichever code goes with the current language, giving a plain string that can be
    // compared with the last build.
    const QString language = l10n.text(QStringLiteral("en"), QStringLiteral("ja"));
    // Holds only extractions of listed records. If A and X are being extracted and the list holds
    // A and B, the set is {A}, so X finishing does not cause a rebuild.
    QSet<QUuid> extracting;
    for (const SessionRecord& record : records) {
        if (m_store.memory.extractingSessions().contains(record.id))
            extracting.insert(record.id);
    }
    // On the first call m_historyGroups is null, so the groups are built even though empty inputs
    // would equal the initial members.
    if (m_historyGroups && records == m_shownHistory && extracting == m_shownExtracting && language == m_shownLanguage)
        return;
    m_shownHistory = records;
    m_shownExtracting = extracting;
    m_shownLanguage = language;
    m_historyGroupIds.clear();

    // The old groups leave the layout and the screen at once, so they never show beside the new
    // ones. deleteLater keeps them alive until control is back in the event loop, in case a
    // handler of one of their rows or menus is still running.
    if (m_historyGroups) {
        m_historyLayout->removeWidget(m_historyGroups);
        m_historyGroups->hide();
        m_historyGroups->deleteLater();
    }
    m_historyGroups = new QWidget(m_historySection);
    auto* groupsLayout = new QVBoxLayout(m_historyGroups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->setSpacing(10);
    // The lambdas below outlive this call. Capturing these references by reference reaches the
    // store's objects, not locals of this method; each record is captured by copy, because the
    // loop variable does not last.
    SessionLauncher& launcher = m_store.launcher;
    SessionActions& sessionActions = m_store.sessionActions;
    for (const SessionTimeGroup& group : SessionTimeGroup::group(records, l10n)) {
        auto* groupLayout = new QVBoxLayout;
        groupLayout->setSpacing(4);
        auto* label = new QLabel(group.label, m_historyGroups);
        label->setObjectName(QStringLiteral("historyGroupLabel"));
        label->setFont(UiFont::system(9, QFont::Medium));
        label->setContentsMargins(8, 0, 8, 0);
        TextColor::apply(label, AppColors::color(AppColors::AppTertiary, this));
        groupLayout->addWidget(label);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(2);
        QList<QUuid> ids;
        for (const SessionRecord& record : group.records) {
            ids.append(record.id);
            // Stays empty for a record without a resume id. Calling an empty std::function throws,
            // so the row has to test it first.
            std::function<void()> onResume;
            if (record.claudeResumeId)
                onResume = [&launcher, record] { launcher.resumeFromHistory(record); };
            auto* row = new SessionHistoryRowView(record, onResume, extracting.contains(record.id), m_historyGroups);
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            // The row is the connection's context as well as its sender, so the captured pointer
            // is not used after the row is gone.
            connect(row, &QWidget::customContextMenuRequested, row, [row, record, &launcher, &sessionActions](const QPoint& position) {
                const L10n rowLanguage = L10nEnvironment::of(row);
                auto* menu = new QMenu(row);
                // Each request makes a new menu, which deletes itself on closing rather than
                // piling up under the row.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                if (record.claudeResumeId) {
                    menu->addAction(rowLanguage.text(QStringLiteral("Resume"), QStringLiteral("再開")), &launcher,
                                    [&launcher, record] { launcher.resumeFromHistory(record); });
                    menu->addAction(rowLanguage.text(QStringLiteral("Fork"), QStringLiteral("分岐")), &launcher,
                                    [&launcher, record] { launcher.forkFromHistory(record); });
                }
                // Without a resume id this separator comes first, and QMenu hides a leading
                // separator by default, so only Delete is seen.
                menu->addSeparator();
                const QUuid recordId = record.id;
                menu->addAction(rowLanguage.text(QStringLiteral("Delete"), QStringLiteral("削除")), &sessionActions,
                                [&sessionActions, recordId] { sessionActions.deleteHistoryRecord(recordId); });
                // The signal gives the position in the row's coordinates, while popup expects
                // global ones. Unlike exec, popup returns at once, so no nested event loop runs
                // here.
                menu->popup(row->mapToGlobal(position));
            });
            rows->addWidget(row);
        }
        groupLayout->addLayout(rows);
        groupsLayout->addLayout(groupLayout);
        m_historyGroupIds.append({group.label, ids});
    }
    m_historyLayout->insertWidget(1, m_historyGroups);
}

// With no agents in the catalogue the click goes straight to quickStart. Otherwise it only sets
// the inline flag, whose change signal calls presentPopover(true).
void SessionsTabView::newSessionButtonClicked()
{
    if (m_store.catalogues.agents().isEmpty())
        NewSessionPopover::quickStart(m_store.scope, m_store.launcher);
    else
        m_sidebar.setShowingNewSessionInlinePopover(true);
}

// Runs once a flag has become true, so each way out must see to it that the flag is cleared, or it
// would claim a popover that is not there.
void SessionsTabView::presentPopover(bool inlinePopover)
{
    QWidget* anchor = inlinePopover ? static_cast<QWidget*>(visibleNewSessionButton()) : visibleAddButton();
    // Copies inlinePopover because it also runs after this method has returned, when the popover
    // closes, and must clear the flag that opened it.
    const auto clearFlag = [this, inlinePopover] {
        if (inlinePopover)
            m_sidebar.setShowingNewSessionInlinePopover(false);
        else
            m_sidebar.setShowingNewSessionMenuPopover(false);
    };
    // Nothing is shown while a popover is already up, or when the button is missing or off screen.
    // An inline request while sessions are open ends here, since visibleNewSessionButton then
    // returns null.
    if (m_popover || !anchor || !anchor->isVisible()) {
        clearFlag();
        return;
    }
    auto* popover = new NewSessionPopover(m_store.presets, m_store.catalogues, m_store.scope, m_store.launcher, m_sidebar, this);
    m_popover = popover;
    connect(popover, &NewSessionPopover::closed, this, clearFlag);
    popover->showBelow(anchor);
}

bool SessionsTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty.page;
}

QList<SessionRowView*> SessionsTabView::sessionRows() const
{
    return m_sessionRows.shown();
}

QList<SessionPresetRowView*> SessionsTabView::presetRows() const
{
    return m_presetRows.shown();
}

// Empty while the section is hidden. isVisibleTo looks no further up than this tab, so the answer
// does not depend on the tab itself being on screen.
QList<QPair<QString, QList<QUuid>>> SessionsTabView::historyGroups() const
{
    return m_historySection->isVisibleTo(const_cast<SessionsTabView*>(this)) ? m_historyGroupIds
                                                                             : QList<QPair<QString, QList<QUuid>>>();
}

QPushButton* SessionsTabView::visibleNewSessionButton() const
{
    if (isShowingEmptyState())
        return m_empty.button;
    // With sessions open the placeholder is hidden, and the result is null.
    return m_activePlaceholder->isVisibleTo(m_listPage->widget()) ? m_placeholderEmpty.button : nullptr;
}

AddIconButton* SessionsTabView::visibleAddButton() const
{
    if (isShowingEmptyState())
        return nullptr;
    // refreshActive shows either the section or the placeholder, so the section being hidden means
    // the placeholder's button is the one in use.
    return m_activeSection->isVisibleTo(m_listPage->widget()) ? m_activeAddButton : m_placeholderAddButton;
}
