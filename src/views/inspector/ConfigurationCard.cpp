/*
 * Keeps a form and the editing agent held by WorkingCopies in step, in both directions. A user's
 * edit runs through the handlers set up in connectControls into a WorkingCopies setter, and
 * editingAgentChanged leads back to refresh, which rewrites the controls from the agent. Refresh
 * blocks signals or compares texts first, so a programmatic update is not mistaken for an edit.
 * Rows have to be built before they are labelled, and labelled before the first refresh. The turn
 * limit takes its own path: it is parsed and written only once its text is committed.
 */
#include "ConfigurationCard.h"

#include "controls/CLIProviderLabel.h"
#include "ColorSwatchPicker.h"
#include "DirectoryRow.h"
#include "FieldRow.h"
#include "controls/FilePathDrop.h"
#include "InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "MaxTurnsInput.h"
#include "controls/PermissionModeLabel.h"
#include "theme/AppColors.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "SessionLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace {

// Shared by the description and command editors, which differ only in font and in the heights
// buildRows gives them.
QPlainTextEdit* textEditor(const QFont& font, QWidget* parent)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setFont(font);
    editor->setFrameShape(QFrame::NoFrame);
    editor->document()->setDocumentMargin(4);
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the editor.
    editor->setTabChangesFocus(true);
    return editor;
}

// Leaves equal text alone because setText moves the cursor to the end, which would disturb someone
// typing when a refresh arrives.
void setTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() == text)
        return;
    const QSignalBlocker blocker(field);
    field->setText(text);
}

// The blocker matters here: setPlainText emits textChanged, and connectControls turns that signal
// into a store write. Equal text is skipped because setPlainText also resets the cursor and the
// undo history.
void setTextIfChanged(QPlainTextEdit* editor, const QString& text)
{
    if (editor->toPlainText() == text)
        return;
    const QSignalBlocker blocker(editor);
    editor->setPlainText(text);
}

}  // namespace

// Both references are kept, so the store and the launcher must outlive the card. The controls take
// m_body as parent while members are being initialised, which works because the header declares
// m_card and m_body ahead of them; keep that order.
ConfigurationCard::ConfigurationCard(WorkingCopies& copies, SessionLauncher& launcher, QWidget* parent)
    : QWidget(parent),
      m_copies(copies),
      m_launcher(launcher),
      m_card(new InspectorCard(this)),
      m_body(new QWidget(m_card)),
      m_manual(new QCheckBox(m_body)),
      m_name(new QLineEdit(m_body)),
      m_description(textEditor(UiFont::system(12), m_body)),
      m_command(textEditor(UiFont::monospaced(12), m_body)),
      m_commandHint(new QLabel(m_body)),
      m_provider(new QComboBox(m_body)),
      m_model(new QComboBox(m_body)),
      m_colors(new ColorSwatchPicker(m_body)),
      m_permission(new QComboBox(m_body)),
      m_maxTurns(new QLineEdit(m_body)),
      m_flags(new QLineEdit(m_body)),
      m_directory(new DirectoryRow(m_body))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->contentLayout()->addWidget(m_body);
    // Has to precede retranslate and refresh, since both dereference the row pointers that are
    // assigned in here.
    buildRows();
    connectControls();
    connect(&m_copies, &WorkingCopies::editingAgentChanged, this, &ConfigurationCard::refresh);
    // The set of available providers decides whether the provider row is shown, so a change there
    // needs a refresh even though the agent stays the same.
    connect(&m_launcher, &SessionLauncher::availableCLIProvidersChanged, this, &ConfigurationCard::refresh);
    retranslate();
    refresh();
}

void ConfigurationCard::buildRows()
{
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* manualLine = new QHBoxLayout;
    manualLine->addStretch(1);
    manualLine->addWidget(m_manual);
    column->addLayout(manualLine);

    m_name->setFont(UiFont::system(12));
    m_description->setFixedHeight(90);
    FilePathDrop::install(m_description);
    m_command->setMinimumHeight(60);
    m_command->setMaximumHeight(120);
    m_commandHint->setFont(UiFont::system(9));
    // The editor and its hint are wrapped in one widget so that a single FieldRow holds both, and
    // hiding the command row hides the hint too.
    auto* command = new QWidget(m_body);
    auto* commandColumn = new QVBoxLayout(command);
    commandColumn->setContentsMargins(0, 0, 0, 0);
    commandColumn->setSpacing(4);
    commandColumn->addWidget(m_command);
    commandColumn->addWidget(m_commandHint);
    m_maxTurns->setFont(UiFont::system(12));
    m_maxTurns->setPlaceholderText(QStringLiteral("\u2013"));
    m_flags->setFont(UiFont::monospaced(12));
    for (QComboBox* picker : {m_provider, m_model, m_permission})
        picker->setFont(UiFont::system(11));
    // Items go in by allCases order, and the item index is the only link back to the enum: the
    // activated handlers and refresh both convert through the same list. Sorting or filtering the
    // items here would select wrong values. The permission picker works the same way.
    for (const CLIProviderType provider : allCases<CLIProviderType>())
        m_provider->addItem(CLIProviderLabel::text(provider));
    for (const PermissionMode mode : allCases<PermissionMode>())
        m_permission->addItem(PermissionModeLabel::text(mode));

    m_nameRow = new FieldRow(m_name, m_body);
    m_descriptionRow = new FieldRow(m_description, m_body);
    m_commandRow = new FieldRow(command, m_body);
    m_providerRow = new FieldRow(m_provider, m_body);
    m_modelRow = new FieldRow(m_model, m_body);
    m_colorRow = new FieldRow(m_colors, m_body);
    m_permissionRow = new FieldRow(m_permission, m_body);
    m_maxTurnsRow = new FieldRow(m_maxTurns, m_body);
    m_flagsRow = new FieldRow(m_flags, m_body);
    m_directoryRow = new FieldRow(m_directory, m_body);
    // Puts two rows side by side in a widget of their own, so that refresh can hide both with one
    // call. The second row has the stretch and takes the spare width.
    const auto pair = [this](FieldRow* first, FieldRow* second) {
        auto* line = new QWidget(m_body);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(first);
        row->addWidget(second, 1);
        return line;
    };
    m_modelColorLine = pair(m_modelRow, m_colorRow);
    m_permissionTurnsLine = pair(m_permissionRow, m_maxTurnsRow);
    // The casts give the braced list one element type, which the loop needs to deduce it. The
    // order of the list is the order on the card.
    for (QWidget* row : {static_cast<QWidget*>(m_nameRow), static_cast<QWidget*>(m_descriptionRow),
                         static_cast<QWidget*>(m_commandRow), static_cast<QWidget*>(m_providerRow),
                         m_modelColorLine, m_permissionTurnsLine, static_cast<QWidget*>(m_flagsRow),
                         static_cast<QWidget*>(m_directoryRow)})
        column->addWidget(row);
    // Holds the labelled rows themselves, so the members of a pair appear singly and the two line
    // widgets do not.
    m_rows = {m_nameRow,       m_descriptionRow, m_commandRow, m_providerRow, m_modelRow,
              m_colorRow,      m_permissionRow,  m_maxTurnsRow, m_flagsRow,   m_directoryRow};
}

// Uses signals that report user action where the control has them: clicked, textEdited and
// activated stay silent when code changes the value. The plain text editors offer only
// textChanged, which fires for both, hence the blocker in setTextIfChanged.
void ConfigurationCard::connectControls()
{
    WorkingCopies& copies = m_copies;
    // An empty command still counts as manual, because refresh tests whether rawCommand has a
    // value and not whether it holds text. Switching on therefore shows an empty command editor.
    connect(m_manual, &QCheckBox::clicked, this, [&copies](bool on) {
        // Turning it off drops the typed command.
        copies.setAgentRawCommand(on ? std::optional<QString>(QString()) : std::nullopt);
    });
    connect(m_name, &QLineEdit::textEdited, &copies, &WorkingCopies::setAgentName);
    connect(m_description, &QPlainTextEdit::textChanged, this,
            [this, &copies] { copies.setAgentDescription(m_description->toPlainText()); });
    connect(m_command, &QPlainTextEdit::textChanged, this,
            [this, &copies] { copies.setAgentRawCommand(m_command->toPlainText()); });
    connect(m_provider, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // An index outside the list falls back to Claude instead of reading past the end.
        m_copies.setAgentProvider(allCases<CLIProviderType>().value(index, CLIProviderType::Claude));
    });
    connect(m_model, QOverload<int>::of(&QComboBox::activated), this, [this, &copies](int index) {
        // The index refers to m_modelEntries as the last refresh filled it, so the list and the
        // picker's items must be replaced together.
        if (index >= 0 && index < m_modelEntries.size())
            copies.setAgentModel(m_modelEntries.at(index));
    });
    connect(m_colors, &ColorSwatchPicker::colorPicked, &copies, &WorkingCopies::setAgentColor);
    connect(m_permission, QOverload<int>::of(&QComboBox::activated), this, [&copies](int index) {
        copies.setAgentPermissionMode(allCases<PermissionMode>().value(index, PermissionMode::Default));
    });
    // Fires on Return or when the field loses focus, so a half-typed number does not reach the
    // store.
    connect(m_maxTurns, &QLineEdit::editingFinished, this, &ConfigurationCard::commitMaxTurns);
    connect(m_flags, &QLineEdit::textEdited, &copies, &WorkingCopies::setAgentCustomFlags);
    connect(m_directory, &DirectoryRow::folderChosen, &copies, &WorkingCopies::setAgentLocalDirectory);
    // The empty string stands for no override; DirectoryRow reads an empty localDirectory the same
    // way.
    connect(m_directory, &DirectoryRow::clearRequested, this, [&copies] { copies.setAgentLocalDirectory(QString()); });
}

// Writes the limit only if the text could be read, then shows the stored limit in its normal form.
// With a stored limit of 10, typing "abc" writes nothing and the field returns to the text for 10.
// This rewrite is needed because refresh passes over the field while it has focus, as it still
// does after Return.
void ConfigurationCard::commitMaxTurns()
{
    const MaxTurnsInput::Reading reading = MaxTurnsInput::read(m_maxTurns->text());
    if (reading.parsed)
        m_copies.setAgentMaxTurns(reading.limit);
    // Text that is no number gives way to the limit as it stands.
    const std::optional<Agent>& agent = m_copies.editingAgent();
    setTextIfChanged(m_maxTurns, MaxTurnsInput::text(agent ? agent->maxTurns : std::nullopt));
}

// A language change needs refresh as well as retranslate, because the "Default" model entry is
// translated while the picker is filled. A palette change needs it for the colours computed at its
// end. Those are set on child widgets, so they do not bring a palette event back to this card.
void ConfigurationCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
    } else if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

void ConfigurationCard::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_card->setTitle(l10n.text(QStringLiteral("Configuration"), QStringLiteral("設定")));
    m_manual->setText(l10n.text(QStringLiteral("Manual"), QStringLiteral("マニュアル")));
    m_name->setPlaceholderText(l10n.text(QStringLiteral("Agent name"), QStringLiteral("エージェント名")));
    m_commandHint->setText(l10n.text(QStringLiteral("e.g. claude --model opus --dangerously-skip-permissions"),
                                     QStringLiteral("例: claude --model opus --dangerously-skip-permissions")));
    m_flags->setPlaceholderText(
        l10n.text(QStringLiteral("e.g. --verbose --max-turns 10"), QStringLiteral("例: --verbose --max-turns 10")));
    m_nameRow->setLabel(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")));
    m_descriptionRow->setLabel(l10n.text(QStringLiteral("Description"), QStringLiteral("説明")));
    m_commandRow->setLabel(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")));
    m_providerRow->setLabel(QStringLiteral("CLI"));
    m_modelRow->setLabel(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")));
    m_colorRow->setLabel(l10n.text(QStringLiteral("Color"), QStringLiteral("カラー")));
    m_permissionRow->setLabel(l10n.text(QStringLiteral("Permission"), QStringLiteral("権限")));
    m_maxTurnsRow->setLabel(l10n.text(QStringLiteral("Max Turns"), QStringLiteral("最大ターン数")));
    m_flagsRow->setLabel(l10n.text(QStringLiteral("Custom CLI Flags"), QStringLiteral("カスタムCLIフラグ")));
    m_directoryRow->setLabel(l10n.text(QStringLiteral("Directory"), QStringLiteral("ディレクトリ")));
}

// Rebuilds what the card shows from the editing agent and can run at any time, including while the
// user types. It writes nothing to the store itself.
void ConfigurationCard::refresh()
{
    const std::optional<Agent>& agent = m_copies.editingAgent();
    // Without an editing copy the card shows only its title.
    m_body->setVisible(agent.has_value());
    if (!agent)
        return;
    const L10n l10n = L10nEnvironment::of(this);
    // The presence of a raw command is the whole manual state; there is no separate flag to keep
    // in step.
    const bool manual = agent->rawCommand.has_value();
    {
        const QSignalBlocker blocker(m_manual);
        m_manual->setChecked(manual);
    }
    setTextIfChanged(m_name, agent->name);
    setTextIfChanged(m_description, agent->description);
    setTextIfChanged(m_command, agent->rawCommand.value_or(QString()));
    // While the user is in this field its text may not be committed yet, and a refresh caused by
    // another change would wipe it. commitMaxTurns brings the field up to date afterwards.
    if (!m_maxTurns->hasFocus())
        setTextIfChanged(m_maxTurns, MaxTurnsInput::text(agent->maxTurns));
    setTextIfChanged(m_flags, agent->customFlags);

    m_commandRow->setVisible(manual);
    // With fewer than two providers there is nothing to choose, so the row stays away. One
    // available provider hides it even when manual is off.
    m_providerRow->setVisible(!manual && m_launcher.availableCLIProviders().size() >= 2);
    m_modelColorLine->setVisible(!manual);
    m_permissionTurnsLine->setVisible(!manual);
    m_flagsRow->setVisible(!manual);

    // This blocker and the two below last until the function returns, which covers the clearing
    // and refilling of the pickers.
    const QSignalBlocker providerBlocker(m_provider);
    m_provider->setCurrentIndex(allCases<CLIProviderType>().indexOf(agent->defaultProvider));
    // The models depend on the agent's provider, so the list is built again on each refresh; a new
    // provider thereby brings its own models.
    const QList<AgentModel> entries = AgentModel::allCases(agent->defaultProvider);
    const QSignalBlocker modelBlocker(m_model);
    m_model->clear();
    for (const AgentModel& model : entries) {
        m_model->addItem(model == AgentModel::inherit() ? l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト"))
                                                        : model.displayName(agent->defaultProvider));
    }
    // Kept in the same order as the items just added, for the activated handler to look up.
    m_modelEntries = entries;
    // A custom model matches no entry.
    m_model->setCurrentIndex(entries.indexOf(agent->model));
    m_colors->setSelected(agent->color);
    const QSignalBlocker permissionBlocker(m_permission);
    m_permission->setCurrentIndex(allCases<PermissionMode>().indexOf(agent->permissionMode));
    m_directory->setAgent(agent);

    // Starts from the label's own palette and replaces one role, so its other colours stay as they
    // are.
    QPalette hintPalette = m_commandHint->palette();
    hintPalette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppTertiary, this));
    m_commandHint->setPalette(hintPalette);
    QPalette commandPalette = m_command->palette();
    QColor commandFill = palette().color(QPalette::WindowText);
    // Eight percent of the text colour gives a faint tint that follows the theme: darker on a
    // light background, lighter on a dark one.
    commandFill.setAlphaF(0.08);
    commandPalette.setColor(QPalette::Base, commandFill);
    m_command->setPalette(commandPalette);
    QPalette descriptionPalette = m_description->palette();
    descriptionPalette.setColor(QPalette::Base, AppColors::themedSurface(palette()));
    m_description->setPalette(descriptionPalette);
}
