/*
 * Builds a modal sheet that lists past sessions in time groups and keeps the list current while it
 * is open. The controls, the open tabs and the project scope feed one filter, which updateFilter()
 * hands to the list model; a reset of the model leads to refresh(), which throws the rows away and
 * builds new ones. A change in the extracting sessions goes straight to refresh(), since it alters
 * rows but not the filter. Deleting and clearing go through the session actions, while resuming
 * and forking go through the launcher once the sheet has closed.
 */
#include "sessions/SessionHistoryView.h"

#include "controls/DialogButtons.h"
#include "alerts/AlertBox.h"
#include "SessionTabsState.h"
#include "controls/DividerLine.h"
#include "HistoryListModel.h"
#include "language/L10nEnvironment.h"
#include "sessions/SessionHistoryRowView.h"
#include "SessionTimeGroup.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"
#include "MemoryState.h"
#include "SessionActions.h"
#include "SessionHistoryReader.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the sheet lists: see SessionHistoryView::filteredHistoryRecords().
HistoryListModel::Filter historyFilter(const SessionTabsState& tabs, const WorkspaceScope& scope, const QString& filterText,
                                       bool resumableOnly)
{
    HistoryListModel::Filter filter;
    for (const AgentSession& session : tabs.activeSessions())
        filter.excludingIds.insert(session.id);
    // With no single project selected, projectPath keeps its default, which leaves the folder
    // unrestricted.
    if (const std::optional<Project>& project = scope.projectSelection().project())
        filter.projectPath = project->folderPath();
    filter.agentName = filterText;
    filter.resumableOnly = resumableOnly;
    return filter;
}

}  // namespace

// Lays the sheet out from top to bottom, connects the signals, then fills the list. The first fill
// comes last because refresh() needs the widgets made here.
SessionHistoryView::SessionHistoryView(const Store& store, QWidget* parent)
    : QDialog(parent),
      m_sessionActions(store.sessionActions),
      m_memory(store.memory),
      m_tabs(store.tabs),
      m_scope(store.scope),
      m_launcher(store.launcher),
      m_records(new HistoryListModel(store.history, this))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = l10n.text(QStringLiteral("Session History"), QStringLiteral("セッション履歴"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(UiFont::system(14, QFont::DemiBold));
    header->addWidget(titleLabel);
    header->addStretch(1);
    m_clearAllButton = new QPushButton(l10n.text(QStringLiteral("Clear All"), QStringLiteral("すべてクリア")), this);
    // A push button in a QDialog is auto-default unless told otherwise, so Enter typed in the
    // filter field could press Clear All. This keeps the key away from it.
    m_clearAllButton->setAutoDefault(false);
    colourClearAll();
    header->addWidget(m_clearAllButton);
    m_closeButton = new QToolButton(this);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("xmark.circle"), secondary, 16, 2.0)));
    m_closeButton->setIconSize(QSize(16, 16));
    header->addWidget(m_closeButton);
    column->addLayout(header);
    column->addWidget(new DividerLine(Qt::Horizontal, this));

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(16, 8, 16, 8);
    filterRow->setSpacing(12);
    m_filterField = new QLineEdit(this);
    m_filterField->setFont(UiFont::system(12));
    m_filterField->setPlaceholderText(
        l10n.text(QStringLiteral("Filter by agent name..."), QStringLiteral("エージェント名で絞り込み...")));
    // The desktop's own icons where the app bundles no drawing of these symbols.
    m_filterField->addAction(SymbolIcon::get(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    filterRow->addWidget(m_filterField, 1);
    m_resumableOnlyBox = new QCheckBox(l10n.text(QStringLiteral("Resumable only"), QStringLiteral("再開可能のみ")), this);
    m_resumableOnlyBox->setFont(UiFont::system(11));
    filterRow->addWidget(m_resumableOnlyBox);
    column->addLayout(filterRow);
    column->addWidget(new DividerLine(Qt::Horizontal, this));

    // Two pages share the space below the filter row, and refresh() picks one each time. The empty
    // page is added first, so it is the current one until then.
    m_content = new QStackedWidget(this);
    m_emptyState = new QWidget(m_content);
    auto* emptyLayout = new QVBoxLayout(m_emptyState);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    auto* emptySymbol = new QLabel(m_emptyState);
    emptySymbol->setAlignment(Qt::AlignCenter);
    emptySymbol->setPixmap(
        SymbolIcon::tinted(QStringLiteral("clock"), AppColors::color(AppColors::AppTertiary, this), 24, devicePixelRatioF()));
    emptyLayout->addWidget(emptySymbol);
    auto* emptyText = new QLabel(l10n.text(QStringLiteral("No History"), QStringLiteral("履歴なし")), m_emptyState);
    emptyText->setFont(UiFont::system(12, QFont::Medium));
    emptyText->setAlignment(Qt::AlignCenter);
    TextColor::apply(emptyText, secondary);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_content->addWidget(m_emptyState);
    m_list = new QScrollArea(m_content);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->addWidget(m_list);
    column->addWidget(m_content, 1);

    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_clearAllButton, &QPushButton::clicked, this, &SessionHistoryView::confirmClearAll);
    // The list follows the history itself; the rest changes which records it holds.
    connect(m_records, &QAbstractItemModel::modelReset, this, &SessionHistoryView::refresh);
    connect(m_filterField, &QLineEdit::textChanged, this, &SessionHistoryView::updateFilter);
    connect(m_resumableOnlyBox, &QCheckBox::toggled, this, &SessionHistoryView::updateFilter);
    connect(&m_tabs, &SessionTabsState::activeSessionsChanged, this, &SessionHistoryView::updateFilter);
    connect(&m_scope, &WorkspaceScope::projectSelectionChanged, this, &SessionHistoryView::updateFilter);
    connect(&m_memory, &MemoryState::extractingSessionsChanged, this, &SessionHistoryView::refresh);
    // The filter goes in first, so that refresh() sees records already narrowed. refresh() is also
    // called directly, which fills the sheet even when setting the filter causes no reset.
    updateFilter();
    refresh();
}

// Asks the reader directly instead of the list model, so the result can be had without a sheet.
// Sharing historyFilter() with updateFilter() keeps the project and open-tab rules the same in
// both.
QList<SessionRecord> SessionHistoryView::filteredHistoryRecords(const SessionHistoryReader& history, const SessionTabsState& tabs,
                                                               const WorkspaceScope& scope, const QString& filterText,
                                                               bool resumableOnly)
{
    const HistoryListModel::Filter filter = historyFilter(tabs, scope, filterText, resumableOnly);
    // An empty text means no name condition at all, not a search for an empty name: "" gives
    // nullopt, "rev" gives an optional holding "rev".
    const std::optional<QString> agentName = filterText.isEmpty() ? std::nullopt : std::optional<QString>(filterText);
    return history.allRecords(filter.projectPath, agentName, resumableOnly, filter.excludingIds);
}

// Reads its inputs again on each call, so the four signals that lead here need not carry anything.
// The rows change only when the model resets.
void SessionHistoryView::updateFilter()
{
    m_records->setFilter(historyFilter(m_tabs, m_scope, m_filterField->text(), m_resumableOnlyBox->isChecked()));
}

bool SessionHistoryView::isShowingEmptyState() const
{
    return m_content->currentWidget() == m_emptyState;
}

// Rebuilds the page from the model's records: one labelled block per time group, one row widget
// per record. Nothing is reused between calls, so row pointers must not be kept across a refresh.
void SessionHistoryView::refresh()
{
    // Depends on the history as a whole, not on the filtered records, so Clear All stays available
    // when the filter matches nothing.
    m_clearAllButton->setEnabled(!m_records->historyIsEmpty());
    const QList<SessionRecord>& records = m_records->records();
    // Emptied before the early return, so that shownGroups() is empty too while the empty page
    // shows. The previous row container stays in the hidden scroll area until records appear
    // again.
    m_shownGroups.clear();
    if (records.isEmpty()) {
        m_content->setCurrentWidget(m_emptyState);
        return;
    }

    const L10n l10n = L10nEnvironment::of(this);
    auto* groups = new QWidget(m_list);
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(12, 12, 12, 12);
    groupsLayout->setSpacing(12);
    for (const SessionTimeGroup& group : SessionTimeGroup::group(records, l10n)) {
        auto* groupLayout = new QVBoxLayout;
        groupLayout->setSpacing(4);
        auto* label = new QLabel(group.label, groups);
        label->setFont(UiFont::system(10, QFont::DemiBold));
        label->setContentsMargins(4, 0, 4, 0);
        TextColor::apply(label, AppColors::color(AppColors::AppSecondary, this));
        groupLayout->addWidget(label);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(2);
        QList<QUuid> ids;
        for (const SessionRecord& record : group.records) {
            ids.append(record.id);
            // Stays an empty function for a record without a resume id. Otherwise the lambda holds
            // its own copy of the record, since the groups looped over are gone when this method
            // returns.
            std::function<void()> onResume;
            if (record.claudeResumeId)
                onResume = [this, record] { resumeRecord(record); };
            // The extracting flag is a snapshot taken while the row is built; a later change shows
            // up through a new refresh().
            auto* row = new SessionHistoryRowView(record, onResume,
                                                  m_memory.extractingSessions().contains(record.id), groups);
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            // The position is in the row's coordinates, so the row goes along to map it. The
            // captured pointer holds because the connection ends with its sender, the row.
            connect(row, &QWidget::customContextMenuRequested, this,
                    [this, record, row](const QPoint& position) { showRecordMenu(record, row, position); });
            rows->addWidget(row);
        }
        groupLayout->addLayout(rows);
        groupsLayout->addLayout(groupLayout);
        m_shownGroups.append({group.label, ids});
    }
    groupsLayout->addStretch(1);
    // The old rows go with the old container; a row whose menu is open stays alive until it closes.
    if (QWidget* previous = m_list->takeWidget())
        previous->deleteLater();
    // setWidget() deletes the widget it replaces on the spot. The old container was taken out and
    // marked for later deletion beforehand, so a handler of an old row can finish first.
    m_list->setWidget(groups);
    m_content->setCurrentWidget(m_list);
}

// Opens a menu that lives on after this call: popup() returns at once, so the actions hold copies
// of the record or its id, and the menu deletes itself on closing.
void SessionHistoryView::showRecordMenu(const SessionRecord& record, QWidget* row, const QPoint& position)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (record.claudeResumeId) {
        menu->addAction(l10n.text(QStringLiteral("Resume"), QStringLiteral("再開")), this,
                        [this, record] { resumeRecord(record); });
        menu->addAction(l10n.text(QStringLiteral("Fork"), QStringLiteral("分岐")), this,
                        [this, record] { forkRecord(record); });
    }
    menu->addSeparator();
    const QUuid recordId = record.id;
    menu->addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), this,
                    [this, recordId] { m_sessionActions.deleteHistoryRecord(recordId); });
    menu->popup(row->mapToGlobal(position));
}

void SessionHistoryView::resumeRecord(const SessionRecord& record)
{
    // Fetched before accept(), so that no member is read after the sheet has closed. forkRecord()
    // keeps the same order.
    SessionLauncher& launcher = m_launcher;
    // Closed first, so that an error of the resume is shown over the window, not over the sheet.
    accept();
    launcher.resumeFromHistory(record);
}

void SessionHistoryView::forkRecord(const SessionRecord& record)
{
    SessionLauncher& launcher = m_launcher;
    accept();
    launcher.forkFromHistory(record);
}

void SessionHistoryView::confirmClearAll()
{
    const L10n l10n = L10nEnvironment::of(this);
    QMessageBox* box = AlertBox::create(
        this, l10n.text(QStringLiteral("Clear All History"), QStringLiteral("全履歴をクリア")),
        l10n.text(QStringLiteral("Are you sure you want to delete all session history? This cannot be undone."),
                  QStringLiteral("すべてのセッション履歴を削除しますか？この操作は取り消せません。")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    DialogButtons::addSafeCancel(*box, l10n);
    QPushButton* clear =
        box->addButton(l10n.text(QStringLiteral("Clear All"), QStringLiteral("すべてクリア")), QMessageBox::DestructiveRole);
    // Each button's click arrives here, so only a match with the clear button deletes; cancelling
    // merely closes the box.
    connect(box, &QMessageBox::buttonClicked, this, [this, clear](QAbstractButton* button) {
        if (button == clear)
            m_sessionActions.clearHistory();
    });
    box->open();
}

void SessionHistoryView::colourClearAll()
{
    const QColor red = SystemColors::color(SystemColors::Red);
    QPalette palette = m_clearAllButton->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, red);
    // Taken from the application's palette for this kind of widget, because the button's own
    // palette already carries the colours set here earlier and would not follow a theme change.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     QApplication::palette(m_clearAllButton).color(QPalette::Disabled, QPalette::ButtonText));
    m_clearAllButton->setPalette(palette);
}

// Colours set by hand do not follow a new palette, so they are applied again. The palette being
// set is the button's, not the sheet's, so this does not call itself in a loop.
void SessionHistoryView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourClearAll();
}
