/*
 * Edits a shell preset in a window-modal dialog, whether it is new, taken from a session or
 * already stored. The constructor fills a form object, copies it into the controls and then
 * connects them, so that edits go straight back to the form. Saving reads the form and not the
 * controls, so a control added here needs its own connection or its value is lost. The form's
 * canSave() governs the confirm button and is asked again before anything reaches the preset
 * store.
 */
#include "ShellPresetSheet.h"

#include "language/L10nEnvironment.h"
#include "PresetState.h"
#include "controls/SymbolIcon.h"
#include "theme/UiFont.h"
#include "WorkingDirectoryPicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order here is the order in the picker, and the position in this list is what links a picker
// row to its shell in both directions. Filling the picker from anything else would break that
// link.
const QList<ShellType> kShells {ShellType::Zsh, ShellType::Bash};

}  // namespace

// Whether config.editing holds a preset decides the title, the confirm button's label and, in
// save(), the id. The form is prefilled from that preset or from the session data in the config.
ShellPresetSheet::ShellPresetSheet(WorkspaceScope& scope, PresetState& presets, const PresetSheetConfig<ShellPreset>& config,
                                   QWidget* parent)
    : QDialog(parent), m_scope(scope), m_presets(presets), m_editing(config.editing),
      m_form(ShellPresetForm::prefilled(config.editing, config.saveFromSession))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = m_editing ? l10n.text(QStringLiteral("Edit Preset"), QStringLiteral("プリセットを編集"))
                                    : l10n.text(QStringLiteral("New Preset..."), QStringLiteral("新規プリセット..."));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(UiFont::system(13, QFont::DemiBold));
    layout->addWidget(titleLabel);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(10);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a label and its control on the next grid row. It advances `row` by reference, so the
    // order of the calls is the order on screen, and it must not outlive the constructor.
    const auto addRow = [this, grid, &row](const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(control, row, 1);
        ++row;
    };
    m_nameField = new QLineEdit(this);
    addRow(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_nameField);
    // Typing starts with the name.
    m_nameField->setFocus();
    m_shellPicker = new QComboBox(this);
    for (const ShellType shell : kShells)
        m_shellPicker->addItem(ShellPresetForm::shellName(shell));
    addRow(QStringLiteral("Shell"), m_shellPicker);
    auto* directory = new QWidget(this);
    auto* directoryLayout = new QHBoxLayout(directory);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    m_directoryField = new QLineEdit(directory);
    m_directoryField->setFont(UiFont::monospaced(12));
    directoryLayout->addWidget(m_directoryField, 1);
    auto* folderButton = new QToolButton(directory);
    folderButton->setAutoRaise(true);
    folderButton->setIcon(SymbolIcon::get(QStringLiteral("folder")));
    directoryLayout->addWidget(folderButton);
    addRow(l10n.text(QStringLiteral("Directory"), QStringLiteral("ディレクトリ")), directory);
    m_commandField = new QLineEdit(this);
    m_commandField->setFont(UiFont::monospaced(12));
    addRow(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")), m_commandField);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(l10n.text(QStringLiteral("Cancel"), QStringLiteral("キャンセル")), this);
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take over the Enter
    // key. Without that, Enter stays with the confirm button.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    m_confirmButton = new QPushButton(m_editing ? l10n.text(QStringLiteral("Save"), QStringLiteral("保存"))
                                                : l10n.text(QStringLiteral("Create"), QStringLiteral("作成")),
                                      this);
    m_confirmButton->setDefault(true);
    buttons->addWidget(m_confirmButton);
    layout->addLayout(buttons);

    // The controls are filled before their signals are connected, so prefilling does not write
    // back into the form. For the same reason the confirm button's first state has to be set by
    // hand below.
    m_nameField->setText(m_form.name);
    // indexOf() gives -1 for a shell that is not in kShells, which leaves the picker without a
    // selection while the form keeps its shell.
    m_shellPicker->setCurrentIndex(kShells.indexOf(m_form.shell));
    m_directoryField->setText(m_form.directory);
    m_commandField->setText(m_form.command);
    m_confirmButton->setEnabled(m_form.canSave());

    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.name = text;
        m_confirmButton->setEnabled(m_form.canSave());
    });
    // value() also accepts an index of -1, which the picker reports when nothing is selected, and
    // then yields a default ShellType instead of reading outside the list.
    connect(m_shellPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_form.shell = kShells.value(index); });
    connect(m_directoryField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.directory = text; });
    connect(m_commandField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.command = text; });
    connect(folderButton, &QToolButton::clicked, this, &ShellPresetSheet::pickDirectory);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &ShellPresetSheet::save);
}

// An empty result leaves the typed folder as it is. A chosen one goes through the field, whose
// textChanged signal carries it into the form, so the form is not set here.
void ShellPresetSheet::pickDirectory()
{
    const QString chosen = WorkingDirectoryPicker::choose(this, m_scope);
    if (!chosen.isEmpty())
        m_directoryField->setText(chosen);
}

void ShellPresetSheet::save()
{
    // The disabled button already blocks an incomplete form, but a direct call to save() would not
    // pass through it. The sheet then stays open and nothing is stored.
    if (!m_form.canSave())
        return;
    // An edited preset keeps its id and so remains the same preset under a new name or folder; a
    // new one gets a fresh UUID. The store is updated before accept() reports success.
    m_presets.saveShellPreset(m_form.preset(m_editing ? m_editing->id : QUuid::createUuid()));
    accept();
}
