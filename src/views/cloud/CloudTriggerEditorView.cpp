/*
 * Builds a scrolling page and a fixed bottom bar for one cloud trigger, and passes saves, runs and
 * switches to the shared CloudTriggerState. Stored data enters through showStoredTrigger(), at
 * construction and then on shownTriggerChanged. It refreshes the read-only parts, but leaves the
 * edit fields to syncEditingState(), which fills them only when the trigger id differs from the
 * last one copied; so a stored change can arrive without wiping what the user is typing. edit()
 * gathers the fields for saveChanges(), and outcomes return through callbacks that touch only the
 * error line and the busy flags.
 */
#include "CloudTriggerEditorView.h"

#include "BusyIndicator.h"
#include "CloudTriggerState.h"
#include "CronFormatter.h"
#include "CronPresets.h"
#include "controls/DividerLine.h"
#include "controls/FillCard.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "controls/WheelGuardedComboBox.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"
#include "theme/ColorContrast.h"
#include "theme/FillStyle.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLabelColumn = 140;

// The picker shows the first text and keeps the second as item data, which is what goes into the
// trigger's model. A stored model outside this table has no entry here; setEditFields() deals with
// that.
const struct {
    const char* label;
    const char* value;
} kModels[] = {{"Sonnet", "sonnet"}, {"Opus", "opus"}, {"Haiku", "haiku"}};

// Plain text is forced because a QLabel otherwise guesses the format: a trigger named "<b>x</b>"
// would show as a bold x instead of as typed.
QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Changes a copy of the widget's own palette, so its other roles stay as they are. WindowText is
// the role a QLabel draws its text with.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Without the frame and the macOS focus ring the field blends into the card it sits on.
QLineEdit* plainField(const QFont& font, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(font);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    return field;
}

// The cloud icons tinted with this are drawn once while building and applyColours() does not
// redraw them, so this one colour serves light and dark palettes alike.
QColor cloudBlue()
{
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.7);
    return blue;
}

}  // namespace

// The order matters: the three sections take m_content as their parent, so it must exist before
// they are built, and applyTexts() and applyColours() reach into widgets of every section and of
// the bar, so they come after all four build calls.
CloudTriggerEditorView::CloudTriggerEditorView(CloudTriggerState& state, QWidget* parent)
    : QWidget(parent), m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_content = new QWidget(scroll);
    ThemedBackground::install(m_content);
    auto* sections = new QVBoxLayout(m_content);
    sections->setContentsMargins(24, 24, 24, 24);
    sections->setSpacing(24);
    sections->addWidget(buildHeader());
    sections->addWidget(buildDetails());
    sections->addWidget(buildPrompt());
    sections->addStretch(1);
    scroll->setWidget(m_content);
    column->addWidget(scroll, 1);
    m_bar = buildBottomBar();
    column->addWidget(m_bar);

    connect(&m_state, &CloudTriggerState::shownTriggerChanged, this, &CloudTriggerEditorView::showStoredTrigger);
    applyTexts();
    applyColours();
    // The signal reports only later changes, so the trigger already shown is read once here. This
    // call also hides the page and the bar when there is none.
    showStoredTrigger();
}

QWidget* CloudTriggerEditorView::buildHeader()
{
    auto* header = new QWidget(m_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(SymbolIcon::tinted(QStringLiteral("cloud.fill"), cloudBlue(), 20, devicePixelRatioF()));
    row->addWidget(symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = plainLabel(UiFont::system(17, QFont::Bold), header);
    titleLine->addWidget(m_title);
    m_statusIcon = new QLabel(header);
    titleLine->addWidget(m_statusIcon);
    m_status = plainLabel(UiFont::system(11, QFont::Medium), header);
    titleLine->addWidget(m_status);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    m_schedule = plainLabel(UiFont::system(12), header);
    texts->addWidget(m_schedule);
    row->addLayout(texts, 1);

    m_run = new QPushButton(header);
    m_run->setDefault(true);
    PointingHandCursor::apply(m_run);
    // A layout inside the button keeps the busy indicator centred on it. While a run is going
    // applyTexts() removes the button's text and icon, so the indicator stands there alone.
    auto* runInside = new QHBoxLayout(m_run);
    runInside->setContentsMargins(0, 0, 0, 0);
    m_runBusy = new BusyIndicator(m_run);
    runInside->addWidget(m_runBusy, 0, Qt::AlignCenter);
    connect(m_run, &QPushButton::clicked, this, &CloudTriggerEditorView::runNow);
    row->addWidget(m_run);
    m_toggle = new QPushButton(header);
    PointingHandCursor::apply(m_toggle);
    connect(m_toggle, &QPushButton::clicked, this, &CloudTriggerEditorView::toggleEnabled);
    row->addWidget(m_toggle);
    return header;
}

// Moves `content` out of its present parent into a new row widget, so that hiding the row hides
// label and value together. The label starts empty: its two texts go into m_rowLabels, from which
// applyTexts() fills it, again on each language change.
QWidget* CloudTriggerEditorView::detailRow(const QString& english, const QString& japanese, QWidget* content)
{
    auto* rowWidget = new QWidget(content->parentWidget());
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* label = plainLabel(UiFont::system(12), rowWidget);
    label->setFixedWidth(kLabelColumn);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Top alignment keeps the label beside the first line of tall content, such as the cron field
    // with its description, presets and hint below it.
    row->addWidget(label, 0, Qt::AlignTop);
    content->setParent(rowWidget);
    row->addWidget(content, 1);
    m_rowLabels.append({label, english, japanese});
    return rowWidget;
}

QWidget* CloudTriggerEditorView::buildDetails()
{
    auto* section = new QWidget(m_content);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_detailsTitle = plainLabel(UiFont::system(13, QFont::DemiBold), section);
    column->addWidget(m_detailsTitle);

    auto* card = new FillCard(FillStyle::Quinary, 8, section);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);

    m_name = plainField(UiFont::system(12), card);
    rows->addWidget(detailRow(QStringLiteral("Name"), QStringLiteral("名前"), m_name));

    auto* cron = new QWidget(card);
    auto* cronColumn = new QVBoxLayout(cron);
    cronColumn->setContentsMargins(0, 0, 0, 0);
    cronColumn->setSpacing(4);
    m_cron = plainField(UiFont::monospaced(12), cron);
    cronColumn->addWidget(m_cron);
    m_cronDescription = plainLabel(UiFont::system(10), cron);
    cronColumn->addWidget(m_cronDescription);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(4);
    // The buttons are appended in the order of kCronPresets, and applyTexts() finds each button's
    // text by the same index. Adding a button to m_presets from elsewhere would break that match.
    for (const auto& preset : kCronPresets) {
        auto* button = new QPushButton(cron);
        button->setFont(UiFont::system(10));
        PointingHandCursor::apply(button);
        // Setting the text emits textChanged, so a preset updates the description just as typing
        // does. Nothing is stored until Save.
        connect(button, &QPushButton::clicked, this, [this, expression = QString::fromLatin1(preset.cron)] {
            m_cron->setText(expression);
        });
        presets->addWidget(button);
        m_presets << button;
    }
    presets->addStretch(1);
    cronColumn->addLayout(presets);
    m_cronHint = plainLabel(UiFont::system(9), cron);
    cronColumn->addWidget(m_cronHint);
    connect(m_cron, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_cronDescription->setText(CronFormatter::describe(text)); });
    rows->addWidget(detailRow(QStringLiteral("Cron Expression"), QStringLiteral("Cron式"), cron));

    rows->addWidget(new DividerLine(Qt::Horizontal, card));

    m_model = new WheelGuardedComboBox(card);
    for (const auto& model : kModels)
        m_model->addItem(QString::fromLatin1(model.label), QString::fromLatin1(model.value));
    // activated fires only on a choice by the user, not on setCurrentIndex(). Filling the form
    // therefore cannot overwrite m_editingModel, which matters when the stored model has no entry
    // and the index becomes -1.
    connect(m_model, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_editingModel = m_model->itemData(index).toString(); });
    // detailRow() stretches its content over the rest of the row; the holder takes that stretch so
    // the picker keeps its natural width at the left.
    auto* modelHolder = new QWidget(card);
    auto* modelLine = new QHBoxLayout(modelHolder);
    modelLine->setContentsMargins(0, 0, 0, 0);
    m_model->setParent(modelHolder);
    modelLine->addWidget(m_model);
    modelLine->addStretch(1);
    rows->addWidget(detailRow(QStringLiteral("Model"), QStringLiteral("モデル"), modelHolder));

    m_environment = plainField(UiFont::monospaced(12), card);
    m_environment->setPlaceholderText(QStringLiteral("default"));
    rows->addWidget(detailRow(QStringLiteral("Environment"), QStringLiteral("環境"), m_environment));

    // These three rows are kept as members, unlike the ones above, because showStoredTrigger()
    // hides each one when the trigger has no value for it.
    m_nextRun = plainLabel(UiFont::system(12), card);
    m_nextRunRow = detailRow(QStringLiteral("Next Run"), QStringLiteral("次回実行"), m_nextRun);
    rows->addWidget(m_nextRunRow);
    m_created = plainLabel(UiFont::system(12), card);
    m_createdRow = detailRow(QStringLiteral("Created"), QStringLiteral("Created"), m_created);
    rows->addWidget(m_createdRow);
    m_creator = plainLabel(UiFont::system(12), card);
    m_creatorRow = detailRow(QStringLiteral("Creator"), QStringLiteral("Creator"), m_creator);
    rows->addWidget(m_creatorRow);

    column->addWidget(card);
    return section;
}

QWidget* CloudTriggerEditorView::buildPrompt()
{
    auto* section = new QWidget(m_content);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_promptTitle = plainLabel(UiFont::system(13, QFont::DemiBold), section);
    column->addWidget(m_promptTitle);
    auto* card = new FillCard(FillStyle::Quinary, 8, section);
    auto* inset = new QVBoxLayout(card);
    inset->setContentsMargins(8, 8, 8, 8);
    m_prompt = new QPlainTextEdit(card);
    m_prompt->setFont(UiFont::monospaced(12));
    m_prompt->setFrameShape(QFrame::NoFrame);
    m_prompt->setMinimumHeight(120);
    // Both this and the style sheet take away the editor's own background, so the card's fill
    // shows through.
    m_prompt->viewport()->setAutoFillBackground(false);
    m_prompt->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Tab moves on to the next control instead of typing a tab character into the prompt.
    m_prompt->setTabChangesFocus(true);
    inset->addWidget(m_prompt);
    column->addWidget(card);
    return section;
}

QWidget* CloudTriggerEditorView::buildBottomBar()
{
    auto* bar = new QWidget(this);
    ThemedBackground::install(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* symbol = new QLabel(bar);
    symbol->setPixmap(SymbolIcon::tinted(QStringLiteral("cloud.fill"), cloudBlue(), 10, devicePixelRatioF()));
    row->addWidget(symbol);
    m_barName = plainLabel(UiFont::system(12, QFont::Medium), bar);
    row->addWidget(m_barName);
    m_error = plainLabel(UiFont::system(10), bar);
    // With an ignored width hint a long failure text is cut off at the space available; otherwise
    // it would demand its full width and force the bar wider.
    m_error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_error, 1);
    // Takes the room while no error shows, so the buttons keep their own width at the right.
    row->addStretch(0);
    m_revert = new QPushButton(bar);
    PointingHandCursor::apply(m_revert);
    // Forgetting the last copied id makes syncEditingState() treat the same trigger as a new one,
    // so it fills the fields again and clears the error. Without the reset it would return at
    // once.
    connect(m_revert, &QPushButton::clicked, this, [this] {
        m_lastSyncedTriggerId.reset();
        if (m_shown)
            syncEditingState(*m_shown);
    });
    row->addWidget(m_revert);
    m_save = new QPushButton(bar);
    m_save->setDefault(true);
    PointingHandCursor::apply(m_save);
    connect(m_save, &QPushButton::clicked, this, &CloudTriggerEditorView::saveChanges);
    row->addWidget(m_save);
    return bar;
}

// The model comes from m_editingModel rather than from the picker, so a stored model the picker
// does not list survives a save of the other fields.
CloudTriggerEdit CloudTriggerEditorView::edit() const
{
    return CloudTriggerEdit {m_name->text(), m_cron->text(), m_prompt->toPlainText(), m_editingModel,
                             m_environment->text()};
}

// isVisibleTo() tells whether the row would show if the editor did, so the answer holds even
// before the editor is on screen. With no trigger the hidden scroll area makes it false, and text
// left in the label from an earlier trigger is not returned.
std::optional<QString> CloudTriggerEditorView::nextRunText() const
{
    return m_nextRunRow->isVisibleTo(this) ? std::optional<QString>(m_nextRun->text()) : std::nullopt;
}

std::optional<QString> CloudTriggerEditorView::createdText() const
{
    return m_createdRow->isVisibleTo(this) ? std::optional<QString>(m_created->text()) : std::nullopt;
}

std::optional<QString> CloudTriggerEditorView::creatorText() const
{
    return m_creatorRow->isVisibleTo(this) ? std::optional<QString>(m_creator->text()) : std::nullopt;
}

// The time is converted before it is written: midnight UTC reads 09:00:00 in a zone nine hours
// ahead.
QString CloudTriggerEditorView::formatDate(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Takes over the stored trigger and refreshes whatever mirrors it. Unsaved edits outlast a change
// to the same trigger, such as a new next run, because the fields are left to syncEditingState().
void CloudTriggerEditorView::showStoredTrigger()
{
    const std::optional<CloudTrigger> shown = m_state.shownTrigger();
    // m_hasShown lets the first call through even without a trigger. Both values are empty then
    // and compare equal, and returning here would leave an empty page and bar visible.
    if (m_hasShown && shown == m_shown)
        return;
    m_hasShown = true;
    m_shown = shown;
    m_scroll->setVisible(m_shown.has_value());
    m_bar->setVisible(m_shown.has_value());
    if (!m_shown)
        return;
    const CloudTrigger& trigger = *m_shown;
    m_title->setText(trigger.name);
    m_barName->setText(trigger.name);
    m_schedule->setText(CronFormatter::describe(trigger.cronExpression));
    const std::optional<QDateTime> nextRun = CloudTrigger::parseTimestamp(trigger.nextRunAt);
    // A timestamp that is missing or cannot be parsed gives no value, and the row is left out
    // rather than shown blank.
    m_nextRunRow->setVisible(nextRun.has_value());
    m_nextRun->setText(nextRun ? formatDate(*nextRun) : QString());
    const std::optional<QDateTime> created = CloudTrigger::parseTimestamp(trigger.createdAt);
    m_createdRow->setVisible(created.has_value());
    m_created->setText(created ? formatDate(*created) : QString());
    // The creator's name is preferred, then the email, then "Unknown"; the row goes away only when
    // there is no creator at all.
    m_creatorRow->setVisible(trigger.creator.has_value());
    if (trigger.creator)
        m_creator->setText(trigger.creator->name.value_or(trigger.creator->email.value_or(QStringLiteral("Unknown"))));
    // Both read m_shown->enabled for the status and the toggle button, so they must run after
    // m_shown is replaced.
    applyTexts();
    applyColours();
    syncEditingState(trigger);
}

// Copies the trigger into the fields once per id. The id is not forgotten when the pane becomes
// empty, so going from one trigger to none and back to the same one keeps the unsaved edits.
void CloudTriggerEditorView::syncEditingState(const CloudTrigger& trigger)
{
    if (m_lastSyncedTriggerId == trigger.id)
        return;
    m_lastSyncedTriggerId = trigger.id;
    setEditFields(CloudTriggerEdit::from(trigger));
    setErrorMessage(std::nullopt);
}

void CloudTriggerEditorView::setEditFields(const CloudTriggerEdit& edit)
{
    m_name->setText(edit.name);
    m_cron->setText(edit.cronExpression);
    // Needed besides the textChanged connection: a QLineEdit stays silent when the new text equals
    // the old, so for an empty expression in a fresh form the description would never be set.
    m_cronDescription->setText(CronFormatter::describe(edit.cronExpression));
    m_prompt->setPlainText(edit.prompt);
    m_editingModel = edit.model;
    // findData() gives -1 for a model outside kModels, which leaves the picker without a selection
    // while m_editingModel still holds the text.
    m_model->setCurrentIndex(m_model->findData(edit.model));
    m_environment->setText(edit.environmentId);
}

void CloudTriggerEditorView::setErrorMessage(const std::optional<QString>& message)
{
    m_errorMessage = message;
    // The bar keeps one line: the failure itself; the tool's own words follow in the tooltip.
    const QString text = message.value_or(QString());
    // Takes the part before the first line break: "Failed\nexit 1" shows "Failed", and the tooltip
    // carries both lines. A message of one line gets no tooltip.
    m_error->setText(text.section(QLatin1Char('\n'), 0, 0));
    m_error->setToolTip(text.contains(QLatin1Char('\n')) ? text : QString());
    m_error->setVisible(message.has_value());
}

// Derives the buttons from both flags at once, so the end of a save does not disturb a run still
// going, and the other way round. Callers change the flag first.
void CloudTriggerEditorView::showBusyStates()
{
    m_run->setEnabled(!m_isRunning);
    m_runBusy->setVisible(m_isRunning);
    m_save->setEnabled(!m_isSaving);
    applyTexts();
}

// Saves the edited values applied to the stored trigger. A failure leaves the fields untouched, so
// the user can correct them and save again.
void CloudTriggerEditorView::saveChanges()
{
    if (!m_shown)
        return;
    // The flag is set before the request goes out, so that the callback is always the last to
    // write it, even if it is called straight away.
    m_isSaving = true;
    setErrorMessage(std::nullopt);
    showBusyStates();
    m_state.update(edit().appliedTo(*m_shown), m_state.activePaneId(), this,
                   [this](const Result<void>& outcome) {
                       if (!outcome.ok())
                           setErrorMessage(outcome.failure());
                       m_isSaving = false;
                       showBusyStates();
                   });
}

// Runs the trigger as stored, by its id; unsaved edits play no part. A second call during a run
// does nothing.
void CloudTriggerEditorView::runNow()
{
    if (!m_shown || m_isRunning)
        return;
    m_isRunning = true;
    setErrorMessage(std::nullopt);
    showBusyStates();
    m_state.run(m_shown->id, this, [this](const Result<void>& outcome) {
        if (!outcome.ok())
            setErrorMessage(outcome.failure());
        m_isRunning = false;
        showBusyStates();
    });
}

// Sends the stored trigger, not the edited values, and keeps no busy flag. A success needs no
// handling here: the new status appears once shownTriggerChanged leads to showStoredTrigger().
void CloudTriggerEditorView::toggleEnabled()
{
    if (!m_shown)
        return;
    setErrorMessage(std::nullopt);
    m_state.toggle(*m_shown, m_state.activePaneId(), this, [this](const Result<void>& outcome) {
        if (!outcome.ok())
            setErrorMessage(outcome.failure());
    });
}

// Sets every text that depends on the language, the enabled status or a running run, and can be
// repeated at any time after construction. Without a trigger it takes the disabled wording.
void CloudTriggerEditorView::applyTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    const bool enabled = m_shown && m_shown->enabled;
    m_status->setText(enabled ? l10n.text(QStringLiteral("Enabled"), QStringLiteral("有効"))
                              : l10n.text(QStringLiteral("Disabled"), QStringLiteral("無効")));
    m_run->setText(m_isRunning ? QString() : l10n.text(QStringLiteral("Run Now"), QStringLiteral("今すぐ実行")));
    m_run->setIcon(m_isRunning ? QIcon() : SymbolIcon::get(QStringLiteral("play.fill")));
    m_toggle->setText(enabled ? l10n.text(QStringLiteral("Disable"), QStringLiteral("無効化"))
                              : l10n.text(QStringLiteral("Enable"), QStringLiteral("有効化")));
    m_toggle->setIcon(SymbolIcon::get(enabled ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_detailsTitle->setText(QStringLiteral("Details"));
    for (const auto& [label, english, japanese] : std::as_const(m_rowLabels))
        label->setText(l10n.text(english, japanese));
    m_cron->setPlaceholderText(l10n.text(QStringLiteral("e.g. 0 9 * * 1-5 (UTC)"), QStringLiteral("例: 0 9 * * 1-5 (UTC)")));
    for (int index = 0; index < m_presets.size(); ++index)
        m_presets.at(index)->setText(l10n.text(QString::fromUtf8(kCronPresets[index].english),
                                               QString::fromUtf8(kCronPresets[index].japanese)));
    m_cronHint->setText(l10n.text(QStringLiteral("Minimum interval: 1 hour"), QStringLiteral("最小間隔: 1時間")));
    m_promptTitle->setText(l10n.text(QStringLiteral("Instructions (Prompt)"), QStringLiteral("指示（プロンプト）")));
    m_revert->setText(l10n.text(QStringLiteral("Revert"), QStringLiteral("元に戻す")));
    m_save->setText(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")));
}

// Children get their colours through their own palettes, which sends the change event to them and
// not to this view, so calling this from changeEvent() does not loop.
void CloudTriggerEditorView::applyColours()
{
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    const bool enabled = m_shown && m_shown->enabled;
    // The green is adjusted against the current palette to stay readable as text, which is why it
    // is worked out again on each palette change.
    const QColor statusColour =
        enabled ? AppColors::readable(SystemColors::color(SystemColors::Green), palette(), ColorContrast::kText) : secondary;
    setTextColour(m_status, statusColour);
    m_statusIcon->setPixmap(SymbolIcon::tinted(enabled ? QStringLiteral("checkmark.circle.fill")
                                                       : QStringLiteral("pause.circle.fill"),
                                               statusColour, 11, devicePixelRatioF()));
    for (QLabel* label : {m_schedule, m_nextRun, m_created, m_creator})
        setTextColour(label, secondary);
    for (const auto& row : std::as_const(m_rowLabels))
        setTextColour(std::get<0>(row), secondary);
    for (QLabel* label : {m_cronDescription, m_cronHint})
        setTextColour(label, tertiary);
    setTextColour(m_error, QColor(255, 59, 48));
}

void CloudTriggerEditorView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}
