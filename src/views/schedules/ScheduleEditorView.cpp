/*
 * Shows the pane's schedule with its settings, instructions and latest runs, and stores edits as
 * they are made. A stacked layout holds an empty page, the editor and, once given, a cloud trigger
 * page; refresh picks among them when the store, the tabs or the agents change. The prompt,
 * timetable and limit fields are filled only when another schedule id comes up, whereas the header
 * and the other details are redrawn whenever the editor is shown. Field edits go through saveField
 * to the id last loaded, and an edit the store refuses raises the deleted notice.
 */
#include "ScheduleEditorView.h"

#include "PanesState.h"
#include "controls/ColorBar.h"
#include "controls/DividerLine.h"
#include "controls/ElidedLabel.h"
#include "controls/FillCard.h"
#include "controls/FilePathDrop.h"
#include "theme/SymbolIcon.h"
#include "language/L10nEnvironment.h"
#include "ScheduleLook.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "theme/TextColor.h"
#include "TimetablePickers.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/LiveLook.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "theme/ThemedBackground.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Upper bound on the runs requested for the history list, which keeps rebuilding its row widgets
// cheap.
constexpr int kHistoryRows = 20;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Plain text format is forced because agent names and error messages pass through these labels;
// with Qt's automatic detection, text that looks like markup would be rendered as rich text.
QLabel* plainLabel(QWidget* parent, int size, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UiFont::system(size, weight));
    return label;
}

// A part's bold title: "Details", "Instructions", "Execution History".
QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    QLabel* title = plainLabel(parent, 13, QFont::Bold);
    title->setText(text);
    return title;
}

// The fixed title width makes the contents of all rows start at the same x position. The layout
// reparents the content to the row, so hiding the row hides both, which renderDetails uses for
// optional values.
QWidget* detailRow(const QString& label, QWidget* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* title = plainLabel(row, 12);
    title->setText(label);
    title->setFixedWidth(140);
    LiveLook::textColor(title, AppColors::AppSecondary);
    layout->addWidget(title);
    layout->addWidget(content, 1);
    return row;
}

// A symbol and a text beside it, drawn in one colour.
struct SymbolText {
    // Needed only while building the layout or to hide the pair as a whole; showSymbolText never
    // touches it, so callers that redraw may leave it null.
    QWidget* box;
    QLabel* symbol;
    QLabel* text;
};

// Builds the empty pair; symbol and text are filled in later by showSymbolText. The size applies
// to the text's font alone, as the symbol's size is chosen with each drawing.
SymbolText symbolText(QWidget* parent, int size, QFont::Weight weight, int spacing)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto* symbol = new QLabel(box);
    row->addWidget(symbol);
    QLabel* text = plainLabel(box, size, weight);
    row->addWidget(text);
    return {box, symbol, text};
}

// The symbol is a pixmap already tinted in the given colour, so a palette change does not recolour
// it: this has to be called again. The label's own pixel ratio is passed along so that the pixmap
// suits the screen it is on.
void showSymbolText(const SymbolText& line, const QString& symbol, const QString& text, const QColor& color, int size)
{
    line.symbol->setPixmap(SymbolIcon::tinted(symbol, color, size, line.symbol->devicePixelRatioF()));
    line.text->setText(text);
    TextColor::apply(line.text, color);
}

QString statusWord(ScheduleExecution::ExecutionStatus status)
{
    return toRaw(status);
}

// The return after the switch serves a value outside the listed states and gives an empty symbol
// name. A new state needs a case here and in statusColor.
QString statusSymbol(ScheduleExecution::ExecutionStatus status)
{
    switch (status) {
    case ScheduleExecution::ExecutionStatus::Success:
        return QStringLiteral("checkmark.circle.fill");
    case ScheduleExecution::ExecutionStatus::Failed:
        return QStringLiteral("xmark.circle.fill");
    case ScheduleExecution::ExecutionStatus::Skipped:
        return QStringLiteral("forward.fill");
    }
    return QString();
}

// Falls back to an invalid QColor for a value outside the listed states.
QColor statusColor(ScheduleExecution::ExecutionStatus status)
{
    switch (status) {
    case ScheduleExecution::ExecutionStatus::Success:
        return SystemColors::color(SystemColors::Green);
    case ScheduleExecution::ExecutionStatus::Failed:
        return SystemColors::color(SystemColors::Red);
    case ScheduleExecution::ExecutionStatus::Skipped:
        return SystemColors::color(SystemColors::Orange);
    }
    return {};
}

}  // namespace

// The five collaborators are kept as references and must outlive the view. Both pages have to
// exist before the signals are connected and refresh runs, since refresh writes straight into the
// editor's widgets.
ScheduleEditorView::ScheduleEditorView(PanesState& panes, const ScheduleReader& schedules,
                                       ScheduleActions& scheduleActions, Catalogues& catalogues,
                                       WorkspaceScope& scope, QWidget* parent)
    : QWidget(parent),
      m_panes(panes),
      m_schedules(schedules),
      m_scheduleActions(scheduleActions),
      m_catalogues(catalogues),
      m_workspace(scope)
{
    m_pages = new QStackedLayout(this);
    m_emptyPage = new QWidget(this);
    ThemedBackground::install(m_emptyPage);
    auto* empty = new QVBoxLayout(m_emptyPage);
    empty->setSpacing(12);
    empty->addStretch(1);
    auto* emptySymbol = new QLabel(m_emptyPage);
    emptySymbol->setAlignment(Qt::AlignCenter);
    LiveLook::symbol(emptySymbol, QStringLiteral("clock"), AppColors::AppIconMuted, 48);
    empty->addWidget(emptySymbol);
    QLabel* emptyTitle = plainLabel(m_emptyPage, 13, QFont::Bold);
    emptyTitle->setText(QStringLiteral("No schedule selected"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    QLabel* emptyHint = plainLabel(m_emptyPage, 11);
    emptyHint->setText(QStringLiteral("Select a schedule from the sidebar to view details"));
    emptyHint->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyHint);
    empty->addStretch(1);
    LiveLook::textColor(emptyTitle, AppColors::AppMuted);
    LiveLook::textColor(emptyHint, AppColors::AppSubtle);
    m_pages->addWidget(m_emptyPage);
    m_editorPage = buildEditor();
    m_pages->addWidget(m_editorPage);

    // The three reader signals share one signature, which lets their member pointers sit in one
    // list. Each leads to the same full refresh, so nothing here tracks which part of the store
    // has changed.
    for (auto signal : {&ScheduleReader::schedulesChanged, &ScheduleReader::executionHistoryChanged,
                        &ScheduleReader::liveSessionsChanged})
        connect(&schedules, signal, this, &ScheduleEditorView::refresh);
    connect(&m_panes, &PanesState::activeTabsChanged, this, &ScheduleEditorView::refresh);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &ScheduleEditorView::refresh);
    // No signal has fired yet, so the first page and its contents are chosen by hand.
    refresh();
}

// Stacks a scrolling column over a fixed bar. The helpers assign the member widgets as they go, so
// connectEditor must come last: it connects the buttons, pickers and prompt that the earlier steps
// create.
QWidget* ScheduleEditorView::buildEditor()
{
    auto* page = new QWidget(this);
    ThemedBackground::install(page);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    column->addLayout(buildHeader(content));
    // Created with its final text; only its visibility changes later, from renderHeader on a
    // refresh and from saveField when an edit starts or stops reaching the store.
    m_deletedNotice = plainLabel(content, 12);
    m_deletedNotice->setWordWrap(true);
    m_deletedNotice->setText(QStringLiteral(
        "This schedule was deleted elsewhere. Edits made here are not saved; close the tab or open another schedule."));
    TextColor::apply(m_deletedNotice, SystemColors::color(SystemColors::Red));
    column->addWidget(m_deletedNotice);
    column->addWidget(buildDetails(content));
    column->addWidget(sectionTitle(QStringLiteral("Instructions"), content));
    m_prompt = new QPlainTextEdit(content);
    m_prompt->setFont(UiFont::monospaced(12));
    m_prompt->setMinimumHeight(80);
    FilePathDrop::install(m_prompt);
    column->addWidget(m_prompt);
    buildHistory(column, content);
    column->addStretch(1);
    scroll->setWidget(content);
    pageColumn->addWidget(scroll, 1);
    // Added to the page and not to the scrolled content, so Revert and Save stay in view however
    // long the history grows.
    pageColumn->addWidget(buildBar(page));
    connectEditor();
    return page;
}

// Only the parts that change are kept as members. The enabled state always has something to show,
// so its box is not stored, while the box of the live session count is kept because renderHeader
// hides it at zero.
QHBoxLayout* ScheduleEditorView::buildHeader(QWidget* content)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_colorBar = new ColorBar(4, 40, 3, content);
    header->addWidget(m_colorBar);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    m_name = plainLabel(content, 17, QFont::Bold);
    first->addWidget(m_name);
    const SymbolText status = symbolText(content, 11, QFont::Medium, 3);
    m_status = status.text;
    m_statusSymbol = status.symbol;
    first->addWidget(status.box);
    const SymbolText active = symbolText(content, 11, QFont::Medium, 3);
    m_active = active.box;
    m_activeText = active.text;
    m_activeSymbol = active.symbol;
    first->addWidget(active.box);
    first->addStretch(1);
    lines->addLayout(first);
    const SymbolText timetable = symbolText(content, 12, QFont::Normal, 6);
    m_timetable = timetable.text;
    m_timetableSymbol = timetable.symbol;
    lines->addWidget(timetable.box, 0, Qt::AlignLeft);
    header->addLayout(lines, 1);
    m_runNow = new QPushButton(QStringLiteral("Run Now"), content);
    m_runNow->setDefault(true);
    header->addWidget(m_runNow);
    m_enable = new QPushButton(content);
    header->addWidget(m_enable);
    return header;
}

// Builds the card of settings. Optional values keep a pointer to their whole row, so that title
// and value vanish together when the schedule lacks them.
QWidget* ScheduleEditorView::buildDetails(QWidget* content)
{
    auto* details = new FillCard(FillStyle::Quinary, 8, content);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(16, 16, 16, 16);
    detailColumn->setSpacing(12);
    detailColumn->addWidget(sectionTitle(QStringLiteral("Details"), details));
    m_kind = TimetablePickers::kindPicker(L10n {}, details);
    detailColumn->addWidget(detailRow(QStringLiteral("Schedule Type"), m_kind, details));
    // The pages are added as interval, daily, weekly, and connectEditor feeds the kind picker's
    // row number straight in as the page number. The picker's rows must therefore keep this same
    // order, or choosing one kind would show another's fields.
    m_kindRows = new QStackedWidget(details);
    m_interval = TimetablePickers::intervalPicker(L10n {}, m_kindRows);
    m_kindRows->addWidget(detailRow(QStringLiteral("Interval"), m_interval, m_kindRows));
    // clockField returns the widget to place and hands back its hour and minute pickers through
    // the two member pointers, which are not assigned elsewhere in this view.
    QWidget* dailyTime = TimetablePickers::clockField(m_kindRows, m_dailyHour, m_dailyMinute);
    m_kindRows->addWidget(detailRow(QStringLiteral("Time"), dailyTime, m_kindRows));
    auto* weekly = new QWidget(m_kindRows);
    auto* weeklyColumn = new QVBoxLayout(weekly);
    weeklyColumn->setContentsMargins(0, 0, 0, 0);
    weeklyColumn->setSpacing(12);
    m_weekday = TimetablePickers::weekdayPicker(L10n {}, weekly);
    weeklyColumn->addWidget(detailRow(QStringLiteral("Day"), m_weekday, weekly));
    QWidget* weeklyTime = TimetablePickers::clockField(weekly, m_weeklyHour, m_weeklyMinute);
    weeklyColumn->addWidget(detailRow(QStringLiteral("Time"), weeklyTime, weekly));
    m_kindRows->addWidget(weekly);
    detailColumn->addWidget(m_kindRows);
    detailColumn->addWidget(new DividerLine(Qt::Horizontal, details));
    m_scope = new QComboBox(details);
    m_scope->setFocusPolicy(Qt::StrongFocus);
    // The scope travels as item data, and both changeScope and renderDetails go by that data and
    // not by row number, so the rows may be reordered freely.
    m_scope->addItem(QStringLiteral("User (Global)"), int(AgentScope::User));
    m_scope->addItem(QStringLiteral("Project"), int(AgentScope::Project));
    detailColumn->addWidget(detailRow(QStringLiteral("Scope"), m_scope, details));
    // Eliding at the left keeps the end of a long path, where the project's own folder name
    // stands. The label has no member of its own; renderDetails finds it again as the row's
    // ElidedLabel child, so the row should hold just one.
    auto* pathLabel = new ElidedLabel(details);
    pathLabel->setElideMode(Qt::ElideLeft);
    pathLabel->setFont(UiFont::monospaced(11));
    m_projectRow = detailRow(QStringLiteral("Project Path"), pathLabel, details);
    detailColumn->addWidget(m_projectRow);
    m_maxConcurrent = new QSpinBox(details);
    m_maxConcurrent->setFocusPolicy(Qt::StrongFocus);
    // syncEditingState clamps stored limits to this same range; change both together.
    m_maxConcurrent->setRange(1, 10);
    detailColumn->addWidget(detailRow(QStringLiteral("Max Concurrent"), m_maxConcurrent, details));
    m_lastExecuted = plainLabel(details, 12);
    m_lastExecutedRow = detailRow(QStringLiteral("Last Executed"), m_lastExecuted, details);
    detailColumn->addWidget(m_lastExecutedRow);
    m_lastError = plainLabel(details, 12);
    TextColor::apply(m_lastError, SystemColors::color(SystemColors::Red));
    m_lastErrorRow = detailRow(QStringLiteral("Last Error"), m_lastError, details);
    detailColumn->addWidget(m_lastErrorRow);
    return details;
}

// Adds the placeholder and the card one after the other in the column; renderHistory switches
// between them and fills the card's layout. Rows sit flush in the card because each brings its own
// margins.
void ScheduleEditorView::buildHistory(QVBoxLayout* column, QWidget* content)
{
    column->addWidget(sectionTitle(QStringLiteral("Execution History"), content));
    m_noRuns = plainLabel(content, 12);
    m_noRuns->setText(QStringLiteral("No executions yet"));
    m_noRuns->setContentsMargins(12, 12, 12, 12);
    LiveLook::textColor(m_noRuns, AppColors::AppTertiary);
    column->addWidget(m_noRuns);
    m_historyCard = new FillCard(FillStyle::Quinary, 8, content);
    m_historyRows = new QVBoxLayout(m_historyCard);
    m_historyRows->setContentsMargins(0, 0, 0, 0);
    m_historyRows->setSpacing(0);
    column->addWidget(m_historyCard);
}

QWidget* ScheduleEditorView::buildBar(QWidget* page)
{
    auto* bar = new QWidget(page);
    ThemedBackground::install(bar);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    barRow->setSpacing(12);
    m_barColor = new ColorBar(3, 16, 1.5, bar);
    barRow->addWidget(m_barColor);
    m_barName = plainLabel(bar, 12, QFont::Medium);
    barRow->addWidget(m_barName);
    barRow->addStretch(1);
    m_revert = new QPushButton(QStringLiteral("Revert"), bar);
    barRow->addWidget(m_revert);
    m_save = new QPushButton(QStringLiteral("Save"), bar);
    barRow->addWidget(m_save);
    return bar;
}

// Wires the editor once. Signals that also fire when code sets a value rely on m_loading to avoid
// writing back; the combo boxes use activated, which only a user's choice emits, so loading them
// stores nothing.
void ScheduleEditorView::connectEditor()
{
    connect(m_runNow, &QPushButton::clicked, this, [this] {
        if (const auto schedule = shownSchedule())
            m_scheduleActions.runNow(schedule->id);
    });
    connect(m_enable, &QPushButton::clicked, this, [this] {
        if (const auto schedule = shownSchedule()) {
            // The stored flag is flipped inside the edit, not copied from the schedule on screen,
            // so the toggle acts on the store's current state. A false result means there was no
            // stored schedule to change.
            m_deletedElsewhere = !m_scheduleActions.editSchedule(
                schedule->id, [](AgentSchedule& stored) { stored.isEnabled = !stored.isEnabled; });
            refresh();
        }
    });
    // Uses currentIndexChanged, unlike the saving below, because the page must also follow when a
    // schedule is loaded into the form by code.
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), m_kindRows, &QStackedWidget::setCurrentIndex);
    for (QComboBox* picker : {m_kind, m_interval, m_dailyHour, m_dailyMinute, m_weekday, m_weeklyHour, m_weeklyMinute})
        connect(picker, qOverload<int>(&QComboBox::activated), this, [this] { saveField(Field::Timetable); });
    connect(m_scope, qOverload<int>(&QComboBox::activated), this, &ScheduleEditorView::changeScope);
    // valueChanged fires for setValue too, as textChanged does for setPlainText; the m_loading
    // check in saveField keeps a load from counting as an edit.
    connect(m_maxConcurrent, qOverload<int>(&QSpinBox::valueChanged), this, [this] { saveField(Field::MaxConcurrent); });
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] { saveField(Field::Prompt); });
    // Fields are already stored as they are edited, so this writes the form's present values
    // again, as three separate edits. The scope is not among them: changeScope stores it directly.
    connect(m_save, &QPushButton::clicked, this, [this] {
        saveField(Field::Prompt);
        saveField(Field::Timetable);
        saveField(Field::MaxConcurrent);
    });
    connect(m_revert, &QPushButton::clicked, this, [this] {
        m_panes.setEditingSchedule(std::nullopt);
    });
}


// Replaces the cloud page and the test that decides when it shows. The page given earlier is
// deleted here, so callers must not use it afterwards; a null editor simply leaves the view
// without a cloud page. The final refresh is needed because the page on show may just have been
// removed.
void ScheduleEditorView::setCloudTriggerEditor(QWidget* editor, std::function<bool()> paneHoldsTrigger)
{
    if (m_cloudPage) {
        m_pages->removeWidget(m_cloudPage);
        // Deletion is deferred to the event loop, so events still on their way to the old page
        // find it alive.
        m_cloudPage->deleteLater();
    }
    m_cloudPage = editor;
    m_paneHoldsTrigger = std::move(paneHoldsTrigger);
    if (editor)
        m_pages->addWidget(editor);
    refresh();
}

// The pane supplies the id and the store supplies the contents, so edits made elsewhere are seen.
// When the store no longer has the id, the pane's own copy is returned, which lets a deleted
// schedule stay on screen under its notice.
std::optional<AgentSchedule> ScheduleEditorView::shownSchedule() const
{
    const std::optional<AgentSchedule> pane = m_panes.editingSchedule();
    if (!pane)
        return std::nullopt;
    return m_schedules.schedule(pane->id).value_or(*pane);
}

bool ScheduleEditorView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

bool ScheduleEditorView::isShowingDeletedNotice() const
{
    return m_deletedElsewhere;
}

// Picks the page by priority: a cloud trigger held by the pane wins, then the empty page when no
// schedule is open, then the editor. Both early returns leave the editor's widgets and the deleted
// flag as they were.
void ScheduleEditorView::refresh()
{
    if (m_cloudPage && m_paneHoldsTrigger && m_paneHoldsTrigger()) {
        m_pages->setCurrentWidget(m_cloudPage);
        return;
    }
    const std::optional<AgentSchedule> schedule = shownSchedule();
    if (!schedule) {
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    m_pages->setCurrentWidget(m_editorPage);
    // The flag belongs to one schedule, so it is dropped when another id comes up. This must
    // precede syncEditingState, which records the new id and would make the comparison useless.
    if (m_lastSyncedScheduleId != schedule->id)
        m_deletedElsewhere = false;
    // Once set, the flag outlasts refreshes of the same schedule, and a successful edit is what
    // clears it. It is settled before renderHeader, which shows or hides the notice by it.
    m_deletedElsewhere = m_deletedElsewhere || !m_schedules.schedule(schedule->id);
    syncEditingState(*schedule);
    renderHeader(*schedule);
    renderDetails(*schedule);
    renderHistory(*schedule);
}

// Fills the form only when the id differs from the last one loaded. Reloading on each refresh
// would reset the cursor and undo history while the user types, because setPlainText discards
// both.
void ScheduleEditorView::syncEditingState(const AgentSchedule& schedule)
{
    if (m_lastSyncedScheduleId == schedule.id)
        return;
    m_lastSyncedScheduleId = schedule.id;
    // Loading shows the schedule as stored; it writes nothing.
    m_loading = true;
    m_prompt->setPlainText(schedule.prompt);
    // The stored limit is 64 bits wide, so it is clamped before the cast to int. A stored 25 shows
    // as 10 and a stored 0 as 1, and the stored number itself stays until the user edits the
    // field.
    m_maxConcurrent->setValue(int(std::clamp<qint64>(schedule.maxConcurrentSessions, 1, 10)));
    TimetablePickers::load(schedule.scheduleType, m_kind, m_interval, {m_dailyHour, m_dailyMinute},
                           {m_weekday, m_weeklyHour, m_weeklyMinute});
    m_loading = false;
}

// Writes one field of the form to the store. The others are left as stored, so typing in the
// prompt cannot overwrite a timetable changed elsewhere. It does nothing during a load or before
// the first one, when the form does not yet stand for any schedule.
void ScheduleEditorView::saveField(Field field)
{
    if (m_loading || !m_lastSyncedScheduleId)
        return;
    // The values are read from the widgets before the edit begins; the callback then only assigns
    // the one asked for.
    const QString prompt = m_prompt->toPlainText();
    const ScheduleType type = TimetablePickers::resolved(m_kind, m_interval, {m_dailyHour, m_dailyMinute},
                                                         {m_weekday, m_weeklyHour, m_weeklyMinute});
    const qint64 limit = m_maxConcurrent->value();
    // Addresses the id the form was loaded from, not the pane's current one, so the text in the
    // form cannot land in another schedule.
    const bool stored = m_scheduleActions.editSchedule(*m_lastSyncedScheduleId, [&](AgentSchedule& schedule) {
        switch (field) {
        case Field::Prompt:
            schedule.prompt = prompt;
            break;
        case Field::Timetable:
            schedule.scheduleType = type;
            break;
        case Field::MaxConcurrent:
            schedule.maxConcurrentSessions = limit;
            break;
        }
    });
    // True when the outcome matches what the notice already says: stored with no notice, or not
    // stored with the notice up. Only a change goes on, so ordinary typing does not touch the
    // notice.
    if (stored == !m_deletedElsewhere)
        return;
    m_deletedElsewhere = !stored;
    m_deletedNotice->setVisible(m_deletedElsewhere);
}

// Moves the schedule between user and project scope. Choosing the current scope again changes
// nothing, which matters because activated is emitted for that choice as well.
void ScheduleEditorView::changeScope(int index)
{
    const auto scope = AgentScope(m_scope->itemData(index).toInt());
    const std::optional<AgentSchedule> schedule = shownSchedule();
    if (!schedule || scope == schedule->scope)
        return;
    // Going to User drops the folder. Going to Project keeps a folder the schedule already has and
    // otherwise takes that of the workspace's selected project; without either, the path stays
    // empty and the change is refused below.
    std::optional<QString> path = scope == AgentScope::User ? std::nullopt : schedule->projectPath;
    if (scope == AgentScope::Project && !path) {
        if (const std::optional<Project>& project = m_workspace.projectSelection().project())
            path = project->folderPath();
    }
    // A project schedule without a folder has no file to live in: the choice is refused.
    if (scope == AgentScope::Project && !path) {
        // The box already displays the user's choice by now, so it is set back to the schedule's
        // scope. setCurrentIndex does not emit activated, so this does not call changeScope again.
        m_scope->setCurrentIndex(m_scope->findData(int(schedule->scope)));
        return;
    }
    // Scope and folder change in one edit, so the store never holds a project schedule whose
    // folder is still to come.
    m_deletedElsewhere = !m_scheduleActions.editSchedule(schedule->id, [&](AgentSchedule& stored) {
        stored.scope = scope;
        stored.projectPath = path;
    });
    refresh();
}

// Redraws the header, the deleted notice and the agent shown in the bottom bar. Colours are
// resolved against the current palette here, which is why a palette change has to lead to another
// refresh.
void ScheduleEditorView::renderHeader(const AgentSchedule& schedule)
{
    const QColor agentColor = ScheduleLook::agentColor(m_catalogues.agents(), schedule.agentName);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    m_colorBar->setColor(agentColor);
    m_name->setText(schedule.agentName);
    // The box pointer is null because showSymbolText uses only the symbol and the text.
    showSymbolText({nullptr, m_statusSymbol, m_status},
                   schedule.isEnabled ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("pause.circle.fill"),
                   schedule.isEnabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
                   schedule.isEnabled
                       ? AppColors::readable(SystemColors::color(SystemColors::Green), palette(), ColorContrast::kText)
                       : secondary,
                   11);
    const int live = m_schedules.liveSessionCount(schedule.id);
    m_active->setVisible(live > 0);
    showSymbolText({nullptr, m_activeSymbol, m_activeText}, QStringLiteral("bolt.fill"),
                   QStringLiteral("%1 active").arg(live),
                   AppColors::readable(SystemColors::color(SystemColors::Orange), palette(), ColorContrast::kText), 11);
    showSymbolText({nullptr, m_timetableSymbol, m_timetable}, ScheduleLook::kindSymbol(schedule.scheduleType.kind),
                   schedule.scheduleType.displayName(), secondary, 11);
    m_runNow->setIcon(SymbolIcon::get(QStringLiteral("play.fill")));
    m_enable->setText(schedule.isEnabled ? QStringLiteral("Disable") : QStringLiteral("Enable"));
    m_enable->setIcon(SymbolIcon::get(schedule.isEnabled ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_deletedNotice->setVisible(m_deletedElsewhere);
    // The bar names the agent only while the catalogue lists one of that name; the header keeps
    // showing the name regardless, so a schedule whose agent is gone can still be recognised.
    bool listed = false;
    for (const Agent& agent : m_catalogues.agents())
        listed = listed || agent.name == schedule.agentName;
    m_barColor->setVisible(listed);
    m_barColor->setColor(agentColor);
    m_barName->setVisible(listed);
    m_barName->setText(schedule.agentName);
}

void ScheduleEditorView::renderDetails(const AgentSchedule& schedule)
{
    // Setting the row by code emits no activated signal, so drawing the stored scope does not
    // store it again.
    m_scope->setCurrentIndex(m_scope->findData(int(schedule.scope)));
    m_projectRow->setVisible(schedule.projectPath.has_value());
    if (auto* path = m_projectRow->findChild<ElidedLabel*>())
        path->setText(schedule.projectPath.value_or(QString()));
    m_lastExecutedRow->setVisible(schedule.lastExecutedAt.has_value());
    // Guarded because the time is optional; the label keeps its previous text otherwise, unseen in
    // its hidden row.
    if (schedule.lastExecutedAt)
        m_lastExecuted->setText(schedule.lastExecutedAt->toLocalTime().toString(kDateFormat));
    m_lastErrorRow->setVisible(schedule.lastError.has_value());
    m_lastError->setText(schedule.lastError.value_or(QString()));
}

// Rebuilds the run rows when the list of run ids differs from the one last drawn, in content or
// order. Comparing ids lets the frequent refreshes during editing pass without recreating widgets.
void ScheduleEditorView::renderHistory(const AgentSchedule& schedule)
{
    const QList<ScheduleExecution> runs = m_schedules.executionsOf(schedule.id, kHistoryRows);
    QList<QUuid> ids;
    for (const ScheduleExecution& run : runs)
        ids.append(run.id);
    // A keystroke in the instructions changes the schedule, not its runs.
    if (ids == m_shownRunIds && m_historyRowWidgets.size() == ids.size())
        return;
    m_shownRunIds = ids;
    m_historyRowWidgets.clear();
    // takeAt hands the layout item to the caller, and deleting the item does not delete its
    // widget, so each is freed separately. The loop removes the dividers along with the rows,
    // since both are items of the same layout.
    while (QLayoutItem* item = m_historyRows->takeAt(0)) {
        if (QWidget* row = item->widget())
            row->deleteLater();
        delete item;
    }
    m_noRuns->setVisible(runs.isEmpty());
    m_historyCard->setVisible(!runs.isEmpty());
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    for (const ScheduleExecution& run : runs) {
        // A divider goes before each row but the first, so the list neither begins nor ends with a
        // line. The row list serves as the test, which is why it is cleared before the loop.
        if (!m_historyRowWidgets.isEmpty())
            m_historyRows->addWidget(new DividerLine(Qt::Horizontal, m_historyCard));
        auto* row = new QWidget(m_historyCard);
        row->setObjectName(QStringLiteral("historyRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(8);
        const QColor color = statusColor(run.status);
        auto* symbol = new QLabel(row);
        symbol->setFixedWidth(16);
        symbol->setAlignment(Qt::AlignCenter);
        // The label's text stays empty as it holds a pixmap, which is how historyTexts leaves the
        // symbol out.
        symbol->setPixmap(SymbolIcon::tinted(statusSymbol(run.status), color, 10, devicePixelRatioF()));
        layout->addWidget(symbol);
        QLabel* date = plainLabel(row, 11);
        date->setFont(UiFont::monospaced(11));
        date->setText(run.executedAt.toLocalTime().toString(kDateFormat));
        TextColor::apply(date, secondary);
        layout->addWidget(date);
        if (run.isCatchUp) {
            auto* badge = new FillCard(FillStyle::Tertiary, 3, row);
            auto* badgeRow = new QHBoxLayout(badge);
            badgeRow->setContentsMargins(4, 1, 4, 1);
            QLabel* badgeText = plainLabel(badge, 9, QFont::Medium);
            badgeText->setText(QStringLiteral("catch-up"));
            TextColor::apply(badgeText, secondary);
            badgeRow->addWidget(badgeText);
            layout->addWidget(badge);
        }
        // The stretch takes up the spare width, pushing an error message and the status word to
        // the right edge.
        layout->addStretch(1);
        if (run.errorMessage) {
            auto* message = new ElidedLabel(row);
            message->setFont(UiFont::system(10));
            message->setText(*run.errorMessage);
            message->setTextColor(SystemColors::color(SystemColors::Red));
            // At the right beside the status word, cut short only when the row has no room for it.
            message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            layout->addWidget(message);
        }
        QLabel* word = plainLabel(row, 10, QFont::Medium);
        word->setText(statusWord(run.status));
        TextColor::apply(word, color);
        layout->addWidget(word);
        m_historyRows->addWidget(row);
        m_historyRowWidgets.append(row);
    }
}

// Returns one string per row, joining the non-empty texts of the labels found in it with spaces.
// The search covers nested children, so the text inside a catch-up badge is included.
QStringList ScheduleEditorView::historyTexts() const
{
    QStringList texts;
    for (const QWidget* row : m_historyRowWidgets) {
        QStringList parts;
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                parts.append(label->text());
        }
        texts.append(parts.join(QLatin1Char(' ')));
    }
    return texts;
}

// The layout holds only rows and dividers, so what is not a row is a divider: three rows make five
// items and give 2, and an empty list gives 0.
int ScheduleEditorView::historyDividerCount() const
{
    return m_historyRows->count() - m_historyRowWidgets.size();
}

// The base class handles the event first. A palette change then clears the remembered ids, so that
// renderHistory finds a difference and rebuilds its rows even though the runs are the same.
void ScheduleEditorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The rows are drawn in the old palette's colours; they are made again after the change is delivered.
    m_shownRunIds.clear();
    QMetaObject::invokeMethod(this, &ScheduleEditorView::refresh, Qt::QueuedConnection);
}
