/*
 * A dialog that creates or edits one shell preset. The constructor fills m_form from the config,
 * copies it into the fields and then connects them, so that from there on each edit goes straight
 * into m_form. Saving reads m_form and not the widgets. Whether m_editing is set decides the
 * title, the text of the confirm button and the id the preset is stored under.
 */
#include "shells/ShellPresetSheet.h"

#include "controls/DialogButtons.h"
#include "language/L10nEnvironment.h"
#include "PresetState.h"
#include "controls/FolderField.h"
#include "controls/LabelledGrid.h"
#include "controls/SheetLayout.h"
#include "theme/UiFont.h"
#include "sessions/WorkingDirectoryPicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The picker's items follow this order, and an index is turned into a shell and back through this
// list, so both must stay in step.
const QList<ShellType> kShells {ShellType::Zsh, ShellType::Bash};

}  // namespace

ShellPresetSheet::ShellPresetSheet(WorkspaceScope& scope, PresetState& presets, const PresetSheetConfig<ShellPreset>& config,
                                   QWidget* parent)
    : QDialog(parent), m_scope(scope), m_presets(presets), m_editing(config.editing),
      m_form(ShellPresetForm::prefilled(config.editing, config.saveFromSession))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = m_editing ? l10n.text(QStringLiteral("Edit Preset"), QStringLiteral("プリセットを編集"))
                                    : l10n.text(QStringLiteral("New Preset..."), QStringLiteral("新規プリセット..."));
    setWindowTitle(title);
    // Blocks input to the parent window while the sheet is open, but not to unrelated windows.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    QVBoxLayout* layout = SheetLayout::column(this);
    layout->addWidget(SheetLayout::title(title, this));

    LabelledGrid grid(this, 80);
    m_nameField = new QLineEdit(this);
    grid.addRow(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_nameField);
    // Typing starts with the name.
    m_nameField->setFocus();
    m_shellPicker = new QComboBox(this);
    for (const ShellType shell : kShells)
        m_shellPicker->addItem(ShellPresetForm::shellName(shell));
    grid.addRow(QStringLiteral("Shell"), m_shellPicker);
    const FolderField directory = FolderField::create(this);
    m_directoryField = directory.field;
    grid.addRow(l10n.text(QStringLiteral("Directory"), QStringLiteral("ディレクトリ")), directory.row);
    m_commandField = new QLineEdit(this);
    m_commandField->setFont(UiFont::monospaced(12));
    grid.addRow(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")), m_commandField);
    layout->addLayout(grid.layout());

    m_cancelButton = DialogButtons::cancel(l10n, this);
    m_confirmButton = DialogButtons::confirm(DialogButtons::saveOrCreateText(m_editing.has_value(), l10n), this);
    layout->addLayout(DialogButtons::sheetRow(m_cancelButton, m_confirmButton));

    // The fields are filled before the signals are connected, so these calls do not write back
    // into m_form; the confirm button therefore needs its own first check below.
    m_nameField->setText(m_form.name);
    m_shellPicker->setCurrentIndex(kShells.indexOf(m_form.shell));
    m_directoryField->setText(m_form.directory);
    m_commandField->setText(m_form.command);
    m_confirmButton->setEnabled(m_form.canSave());

    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.name = text;
        // Checked on each change of the name, the one field that decides whether saving is
        // possible.
        m_confirmButton->setEnabled(m_form.canSave());
    });
    connect(m_shellPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_form.shell = kShells.value(index); });
    connect(m_directoryField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.directory = text; });
    connect(m_commandField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.command = text; });
    connect(directory.button, &QToolButton::clicked, this, &ShellPresetSheet::pickDirectory);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &ShellPresetSheet::save);
}

void ShellPresetSheet::pickDirectory()
{
    const QString chosen = WorkingDirectoryPicker::choose(this, m_scope);
    // An empty result leaves the folder already entered as it is. Otherwise setText emits
    // textChanged, which carries the choice into m_form.
    if (!chosen.isEmpty())
        m_directoryField->setText(chosen);
}

void ShellPresetSheet::save()
{
    // Repeats the button's condition, so a blank name is not stored even if save is reached
    // another way.
    if (!m_form.canSave())
        return;
    // Editing keeps the preset's id and a new preset gets a fresh one. The preset is handed over
    // before accept closes the dialog.
    m_presets.saveShellPreset(m_form.preset(m_editing ? m_editing->id : QUuid::createUuid()));
    accept();
}
