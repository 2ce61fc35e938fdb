/*
 * Collects the fields of a new cloud schedule, checks that the required ones are filled and hands
 * the finished request to the trigger state. Edits run through the text signals to canCreate(),
 * and canCreateChanged() is emitted only when that answer flips, with m_couldCreate holding the
 * last one announced. Creating sets a busy flag that blocks a second request until the first has
 * failed. Fixed texts and colours are set apart from the widgets, in applyTexts(), so a change of
 * language or palette can run it again without touching what the user typed.
 */
#include "CloudScheduleForm.h"

#include "CloudTriggerState.h"
#include "CronFormatter.h"
#include "CronPresets.h"
#include "language/L10nEnvironment.h"
#include "controls/MonospacedTextEditor.h"
#include "controls/PointingHandCursor.h"
#include "theme/UiFont.h"
#include "controls/WheelGuardedComboBox.h"
#include "theme/AppColors.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Spaces and tabs off both ends; line breaks stay.
QString trimmedOfBlanks(const QString& text)
{
    // Takes " \tabc \n" to "abc \n": the line break is no blank and stops the second loop. A text
    // of blanks alone moves start up to end and gives an empty string.
    int start = 0;
    int end = text.size();
    const auto isBlank = [](QChar character) { return character == QLatin1Char(' ') || character == QLatin1Char('\t'); };
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps markup in a message, such as an error, from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Changes the label's palette alone. The resulting palette event goes to the label and not to
    // the form, so applyTexts() does not set itself off again.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

CloudScheduleForm::CloudScheduleForm(CloudTriggerState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* basics = new QFormLayout;
    m_nameLabel = plainLabel(UiFont::system(12), this);
    m_name = new QLineEdit(this);
    basics->addRow(m_nameLabel, m_name);
    m_modelLabel = plainLabel(UiFont::system(12), this);
    m_model = new WheelGuardedComboBox(this);
    // The capitalised name is what the list shows; the lower-case form is the item's data, which
    // request() reads.
    for (const char* model : {"Sonnet", "Opus", "Haiku"})
        m_model->addItem(QString::fromLatin1(model), QString::fromLatin1(model).toLower());
    basics->addRow(m_modelLabel, m_model);
    m_environmentLabel = plainLabel(UiFont::system(12), this);
    m_environment = new QLineEdit(QStringLiteral("default"), this);
    m_environment->setFont(UiFont::monospaced(12));
    basics->addRow(m_environmentLabel, m_environment);
    column->addLayout(basics);

    m_scheduleTitle = plainLabel(UiFont::system(12, QFont::DemiBold), this);
    column->addWidget(m_scheduleTitle);
    auto* schedule = new QVBoxLayout;
    schedule->setSpacing(6);
    m_cron = new QLineEdit(QStringLiteral("0 9 * * 1-5"), this);
    m_cron->setFont(UiFont::monospaced(12));
    schedule->addWidget(m_cron);
    m_cronDescription = plainLabel(UiFont::system(10), this);
    schedule->addWidget(m_cronDescription);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(4);
    // The buttons get no text yet. applyTexts() labels them by index, so m_presets must keep the
    // order of kCronPresets.
    for (const auto& preset : kCronPresets) {
        auto* button = new QPushButton(this);
        button->setFont(UiFont::system(10));
        PointingHandCursor::apply(button);
        // Setting the text fires the field's textChanged, which updates the description and
        // canCreate() just as typing does.
        connect(button, &QPushButton::clicked, this,
                [this, expression = QString::fromLatin1(preset.cron)] { m_cron->setText(expression); });
        presets->addWidget(button);
        m_presets << button;
    }
    presets->addStretch(1);
    schedule->addLayout(presets);
    m_cronHint = plainLabel(UiFont::system(9), this);
    schedule->addWidget(m_cronHint);
    column->addLayout(schedule);

    m_promptTitle = plainLabel(UiFont::system(12, QFont::DemiBold), this);
    column->addWidget(m_promptTitle);
    m_prompt = MonospacedTextEditor::create(80, QWIDGETSIZE_MAX, this);
    column->addWidget(m_prompt);
    m_enabled = new QCheckBox(this);
    m_enabled->setChecked(true);
    column->addWidget(m_enabled);

    m_error = plainLabel(UiFont::system(11), this);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    // Emits on a flip only: with the other fields filled, typing "ab" as the name announces once,
    // at the "a". The new answer is stored before the signal, so a slot that leads back here does
    // not announce it twice.
    const auto announce = [this] {
        if (canCreate() != m_couldCreate) {
            m_couldCreate = canCreate();
            emit canCreateChanged();
        }
    };
    connect(m_name, &QLineEdit::textChanged, this, announce);
    connect(m_prompt, &QPlainTextEdit::textChanged, this, announce);
    // The helper is captured by value because the local one ends with the constructor.
    connect(m_cron, &QLineEdit::textChanged, this, [this, announce](const QString& text) {
        m_cronDescription->setText(CronFormatter::describe(text));
        announce();
    });
    // The default expression was set before the signal was connected, so its description has to be
    // filled in by hand.
    m_cronDescription->setText(CronFormatter::describe(m_cron->text()));
    applyTexts();
}

// A new form already holds a cron expression, so the name and the prompt are what it lacks. The
// expression is only checked for being filled, not for its syntax, and the environment is not
// checked.
bool CloudScheduleForm::canCreate() const
{
    return !m_isCreating && !trimmedOfBlanks(m_name->text()).isEmpty()
        && !trimmedOfBlanks(m_prompt->toPlainText()).isEmpty() && !trimmedOfBlanks(m_cron->text()).isEmpty();
}

// Trims the same way as canCreate(), so what was checked is what is sent. An emptied environment
// field goes out as an empty string.
CloudTriggerCreateRequest CloudScheduleForm::request() const
{
    return CloudTriggerCreateRequest::build(trimmedOfBlanks(m_name->text()), trimmedOfBlanks(m_cron->text()),
                                            m_enabled->isChecked(), trimmedOfBlanks(m_prompt->toPlainText()),
                                            m_model->currentData().toString(), trimmedOfBlanks(m_environment->text()));
}

void CloudScheduleForm::createCloudSchedule()
{
    if (!canCreate())
        return;
    // Set before the request starts, so a second call meets the canCreate() guard and returns. The
    // error of an earlier try is cleared next.
    setCreating(true);
    setCloudError(std::nullopt);
    m_state.create(request(), this, [this](const Result<void>& outcome) {
        if (outcome.ok()) {
            // The busy flag stays on after success, so canCreate() remains false and this form
            // cannot send the same schedule twice.
            emit created();
            return;
        }
        // The error is in place before the busy flag drops, so a slot on canCreateChanged()
        // already finds it. Dropping the flag lets the user try again.
        setCloudError(outcome.failure());
        setCreating(false);
    });
}

QString CloudScheduleForm::prompt() const
{
    return m_prompt->toPlainText();
}

void CloudScheduleForm::setPrompt(const QString& prompt)
{
    // Setting the same text again would reset the cursor and the undo history, so an equal prompt
    // is left alone.
    if (prompt != m_prompt->toPlainText())
        m_prompt->setPlainText(prompt);
}

bool CloudScheduleForm::isTriggerEnabled() const
{
    return m_enabled->isChecked();
}

void CloudScheduleForm::setTriggerEnabled(bool enabled)
{
    m_enabled->setChecked(enabled);
}

void CloudScheduleForm::setCreating(bool creating)
{
    m_isCreating = creating;
    // The busy flag is part of canCreate(), so it needs the same flip check as the text fields. On
    // a form that is not filled in, nothing is emitted.
    if (canCreate() != m_couldCreate) {
        m_couldCreate = canCreate();
        emit canCreateChanged();
    }
}

void CloudScheduleForm::setCloudError(const std::optional<QString>& error)
{
    m_cloudError = error;
    m_error->setText(error.value_or(QString()));
    // Visibility follows whether there is an error, not its text; nullopt hides the label and
    // gives its space back.
    m_error->setVisible(error.has_value());
}

// Runs at the end of the constructor and again on each language or palette change. It must set
// only labels, placeholders and colours, since setting a field's text would overwrite the user's
// input.
void CloudScheduleForm::applyTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_nameLabel->setText(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")));
    m_modelLabel->setText(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")));
    m_environmentLabel->setText(l10n.text(QStringLiteral("Environment"), QStringLiteral("環境")));
    m_scheduleTitle->setText(l10n.text(QStringLiteral("Schedule"), QStringLiteral("スケジュール")));
    m_cron->setPlaceholderText(l10n.text(QStringLiteral("e.g. 0 9 * * 1-5 (UTC)"), QStringLiteral("例: 0 9 * * 1-5 (UTC)")));
    // The index pairs each button with its entry in kCronPresets.
    for (int index = 0; index < m_presets.size(); ++index)
        m_presets.at(index)->setText(l10n.text(QString::fromUtf8(kCronPresets[index].english),
                                               QString::fromUtf8(kCronPresets[index].japanese)));
    m_cronHint->setText(l10n.text(QStringLiteral("Minimum interval: 1 hour"), QStringLiteral("最小間隔: 1時間")));
    m_promptTitle->setText(l10n.text(QStringLiteral("Instructions (Prompt)"), QStringLiteral("指示（プロンプト）")));
    m_enabled->setText(l10n.text(QStringLiteral("Enabled"), QStringLiteral("有効")));
    setTextColour(m_cronDescription, AppColors::color(AppColors::AppTertiary, this));
    setTextColour(m_cronHint, AppColors::color(AppColors::AppTertiary, this));
    // A fixed red that does not follow the palette, unlike the two colours above.
    setTextColour(m_error, QColor(255, 59, 48));
}

void CloudScheduleForm::changeEvent(QEvent* event)
{
    // The label colours are written into palettes as fixed values, so a palette change has to set
    // them again just as a language change does the texts.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        applyTexts();
    QWidget::changeEvent(event);
}
