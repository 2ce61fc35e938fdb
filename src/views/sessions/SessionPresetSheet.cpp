/*
 * Shows a form for creating or editing a session preset and stores the result on confirmation. The
 * widgets are filled once from the form, then edits are written back to it through signals, so
 * save() reads the form and not the widgets. The provider decides which models can be picked, and
 * the manual switch decides which rows are visible. The form has to be updated before
 * fillModelPicker() or showMode() runs, as both read it.
 */
#include "sessions/SessionPresetSheet.h"

#include "controls/DialogButtons.h"
#include "controls/CLIProviderLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/MonospacedTextEditor.h"
#include "controls/PermissionModeLabel.h"
#include "PresetState.h"
#include "controls/FolderField.h"
#include "controls/LabelledGrid.h"
#include "controls/SheetLayout.h"
#include "theme/UiFont.h"
#include "sessions/WorkingDirectoryPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The picker's entries follow this order, and its index is turned back into a provider through
// this list, so the two must stay in step.
const QList<CLIProviderType> kProviders {CLIProviderType::Claude, CLIProviderType::Codex};

QLineEdit* monospacedField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFont(UiFont::monospaced(12));
    return field;
}

}  // namespace

// Builds the rows, copies the prefilled form into them, and connects the signals last. No edit
// handler runs while the fields are being filled, so a half-filled sheet cannot write back into
// the form.
SessionPresetSheet::SessionPresetSheet(WorkspaceScope& scope, PresetState& presets,
                                       const PresetSheetConfig<SessionPreset>& config, QWidget* parent)
    : QDialog(parent), m_scope(scope), m_presets(presets), m_editing(config.editing),
      m_form(SessionPresetForm::prefilled(config.editing, config.saveFromSession))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = m_editing ? l10n.text(QStringLiteral("Edit Preset"), QStringLiteral("プリセットを編集"))
                                    : l10n.text(QStringLiteral("New Preset..."), QStringLiteral("新規プリセット..."));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    QVBoxLayout* layout = SheetLayout::column(this);

    m_manualSwitch = new QCheckBox(l10n.text(QStringLiteral("Manual"), QStringLiteral("マニュアル")), this);
    layout->addLayout(SheetLayout::titleRow(title, m_manualSwitch, this));

    LabelledGrid grid(this, 100, Qt::AlignRight | Qt::AlignTop);
    // A row shown in one mode only joins that mode's list.
    const auto addRow = [&grid](const QString& label, QWidget* control, QList<QWidget*>* modeRows) {
        // The label and its control go into the list together, so that showMode() hides the row
        // whole. A null list means the row is shown in both modes.
        QLabel* text = grid.addRow(label, control);
        if (modeRows)
            *modeRows << text << control;
    };

    m_nameField = new QLineEdit(this);
    addRow(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_nameField, nullptr);
    // Typing starts with the name.
    m_nameField->setFocus();

    auto* command = new QWidget(this);
    auto* commandLayout = new QVBoxLayout(command);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    commandLayout->setSpacing(4);
    m_commandEditor = MonospacedTextEditor::create(80, 160, command);
    commandLayout->addWidget(m_commandEditor);
    commandLayout->addWidget(SheetLayout::commandExample(l10n, command));
    addRow(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")), command, &m_commandRows);

    m_providerPicker = new QComboBox(this);
    for (const CLIProviderType provider : kProviders)
        m_providerPicker->addItem(CLIProviderLabel::text(provider));
    addRow(QStringLiteral("CLI"), m_providerPicker, &m_toolRows);

    // One directory row, shown in both modes.
    const FolderField directory = FolderField::create(this);
    m_directoryField = directory.field;
    addRow(l10n.text(QStringLiteral("Directory"), QStringLiteral("ディレクトリ")), directory.row, nullptr);

    m_modelPicker = new QComboBox(this);
    addRow(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")), m_modelPicker, &m_toolRows);
    m_permissionPicker = new QComboBox(this);
    for (const PermissionMode mode : PermissionModeLabel::all())
        m_permissionPicker->addItem(PermissionModeLabel::text(mode));
    addRow(l10n.text(QStringLiteral("Permissions"), QStringLiteral("権限")), m_permissionPicker, &m_toolRows);
    m_flagsField = monospacedField(this);
    addRow(l10n.text(QStringLiteral("Custom CLI Flags"), QStringLiteral("カスタムCLIフラグ")), m_flagsField,
           &m_toolRows);
    m_promptEditor = MonospacedTextEditor::create(60, 120, this);
    addRow(l10n.text(QStringLiteral("System Prompt"), QStringLiteral("システムプロンプト")), m_promptEditor,
           &m_toolRows);
    layout->addLayout(grid.layout());

    m_cancelButton = DialogButtons::cancel(l10n, this);
    m_confirmButton = DialogButtons::confirm(DialogButtons::saveOrCreateText(m_editing.has_value(), l10n), this);
    layout->addLayout(DialogButtons::sheetRow(m_cancelButton, m_confirmButton));

    // The prefilled form into the fields; the edits then flow back into the form.
    m_nameField->setText(m_form.name);
    m_directoryField->setText(m_form.directory);
    // Selections are set by position in the same lists that filled the pickers. A value missing
    // from its list would give -1, which selects nothing.
    m_providerPicker->setCurrentIndex(kProviders.indexOf(m_form.provider));
    m_permissionPicker->setCurrentIndex(PermissionModeLabel::all().indexOf(m_form.permissionMode));
    m_flagsField->setText(m_form.customFlags);
    m_promptEditor->setPlainText(m_form.systemPrompt);
    m_commandEditor->setPlainText(m_form.rawCommand);
    m_manualSwitch->setChecked(m_form.isCommandMode);
    // Called by hand because the signals that lead to these calls later on are not connected yet.
    fillModelPicker();
    showMode();
    m_confirmButton->setEnabled(m_form.canSave());

    // Switching only changes which rows show. Text typed in the other mode stays in the form and
    // in its field, so switching back brings it into view again.
    connect(m_manualSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_form.isCommandMode = on;
        showMode();
    });
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.name = text;
        m_confirmButton->setEnabled(m_form.canSave());
    });
    connect(m_directoryField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.directory = text; });
    connect(directory.button, &QToolButton::clicked, this, &SessionPresetSheet::pickDirectory);
    // The form changes provider first and drops a model the new one lacks; the picker is then
    // refilled from that result. In the other order it would list the old provider's models.
    connect(m_providerPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_form.selectProvider(kProviders.value(index));
        fillModelPicker();
    });
    connect(m_modelPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The picker was filled from this same list, so positions match. An index of -1, meaning
        // no selection, would be out of range for at(), so it leaves the model alone.
        if (index >= 0)
            m_form.model = AgentModel::allCases(m_form.provider).at(index);
    });
    connect(m_permissionPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_form.permissionMode = PermissionModeLabel::all().value(index); });
    connect(m_flagsField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.customFlags = text; });
    connect(m_promptEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.systemPrompt = m_promptEditor->toPlainText(); });
    connect(m_commandEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.rawCommand = m_commandEditor->toPlainText(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &SessionPresetSheet::save);
}

void SessionPresetSheet::fillModelPicker()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QList<AgentModel> models = AgentModel::allCases(m_form.provider);
    // Without the blocker, clear() would report -1 and the first addItem() would select and report
    // entry 0, which the handler would write into the form. A model at position 2 would thus
    // become the one at 0 before the selection at the end is looked up.
    const QSignalBlocker blocker(m_modelPicker);
    m_modelPicker->clear();
    for (const AgentModel& model : models) {
        m_modelPicker->addItem(model == AgentModel::inherit()
                                   ? l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト"))
                                   : model.displayName(m_form.provider));
    }
    // A stored model the tool does not offer (a custom one) selects no entry and stays as it is.
    m_modelPicker->setCurrentIndex(static_cast<int>(models.indexOf(m_form.model)));
}

// Exactly one of the two groups is visible at a time; the name and directory rows are in neither.
void SessionPresetSheet::showMode()
{
    for (QWidget* widget : m_commandRows)
        widget->setVisible(m_form.isCommandMode);
    for (QWidget* widget : m_toolRows)
        widget->setVisible(!m_form.isCommandMode);
}

void SessionPresetSheet::pickDirectory()
{
    // An empty path leaves the old folder as it is. For a chosen one, setText() raises
    // textChanged, which carries the path into the form.
    const QString chosen = WorkingDirectoryPicker::choose(this, m_scope);
    if (!chosen.isEmpty())
        m_directoryField->setText(chosen);
}

void SessionPresetSheet::save()
{
    if (!m_form.canSave())
        return;
    // Editing keeps the stored id; a new preset gets a fresh UUID, even when it was prefilled from
    // a session.
    m_presets.saveSessionPreset(m_form.preset(m_editing ? m_editing->id : QUuid::createUuid()));
    accept();
}
