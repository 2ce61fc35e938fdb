/*
 * Builds the sheet's widgets and ties them to one NewAgentForm, which holds the state. Edits are
 * written into the form, and those that affect what is shown then call showForm(), which redraws
 * the scope rows, folders, sections and Create button from it. The model list is refilled
 * separately by fillModelPicker(), as it depends only on the provider and language. create() turns
 * the form into a request, closes the sheet and passes the request to the catalogues.
 */
#include "creation/NewAgentSheet.h"

#include "controls/DialogButtons.h"
#include "controls/SheetLayout.h"
#include "controls/CLIProviderLabel.h"
#include "creation/DuplicateDestination.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/MonospacedTextEditor.h"
#include "controls/PermissionModeLabel.h"
#include "Catalogues.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The form is filled from the workspace in the initialiser list, so it is ready before any widget
// is built or shown from it.
NewAgentSheet::NewAgentSheet(WorkspaceScope& scope, SessionLauncher& launcher, Catalogues& catalogues, QWidget* parent)
    : QDialog(parent), m_scope(scope), m_catalogues(catalogues), m_form(NewAgentForm::opened(scope.projectSelection()))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = l10n.text(QStringLiteral("New Agent"), QStringLiteral("新規エージェント"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // Only the width is fixed; the height follows the visible sections through adjustSize() in
    // showForm().
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    m_manualSwitch = new QCheckBox(l10n.text(QStringLiteral("Manual"), QStringLiteral("マニュアル")), this);
    layout->addLayout(SheetLayout::titleRow(title, m_manualSwitch, this));

    auto* form = new QVBoxLayout;
    form->setSpacing(10);
    auto* place = new QGroupBox(this);
    m_rows = ScopeLocationRows::addTo(new QFormLayout(place), place, l10n);
    form->addWidget(place);

    auto* identity = new QGroupBox(this);
    auto* identityLayout = new QFormLayout(identity);
    m_nameField = new QLineEdit(identity);
    identityLayout->addRow(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_nameField);
    m_descriptionField = new QLineEdit(identity);
    identityLayout->addRow(l10n.text(QStringLiteral("Description"), QStringLiteral("説明")), m_descriptionField);
    form->addWidget(identity);

    // Manual: the command, then the working folder. Otherwise: the pickers, the working folder, the flags.
    m_commandSection = new QGroupBox(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")), this);
    auto* commandLayout = new QVBoxLayout(m_commandSection);
    m_commandEditor = MonospacedTextEditor::create(80, 160, m_commandSection);
    commandLayout->addWidget(m_commandEditor);
    commandLayout->addWidget(SheetLayout::commandExample(l10n, m_commandSection));
    form->addWidget(m_commandSection);

    m_pickersSection = new QGroupBox(this);
    auto* pickersLayout = new QFormLayout(m_pickersSection);
    // With fewer than two providers there is nothing to choose: m_providerPicker stays null, as
    // its member default sets it, and the form keeps its default provider.
    if (launcher.availableCLIProviders().size() >= 2) {
        m_providerPicker = new QComboBox(m_pickersSection);
        // The enum value is stored as item data and read back through currentData(), so the
        // handler does not depend on the order of the items.
        for (const CLIProviderType provider : {CLIProviderType::Claude, CLIProviderType::Codex})
            m_providerPicker->addItem(CLIProviderLabel::text(provider), static_cast<int>(provider));
        pickersLayout->addRow(QStringLiteral("CLI"), m_providerPicker);
    }
    m_modelPicker = new QComboBox(m_pickersSection);
    pickersLayout->addRow(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")), m_modelPicker);
    m_permissionPicker = new QComboBox(m_pickersSection);
    // Items follow the order of PermissionModeLabel::all(), which the change handler indexes to
    // get the mode back.
    for (const PermissionMode mode : PermissionModeLabel::all())
        m_permissionPicker->addItem(PermissionModeLabel::text(mode));
    pickersLayout->addRow(l10n.text(QStringLiteral("Permission"), QStringLiteral("権限")), m_permissionPicker);
    form->addWidget(m_pickersSection);

    // A local, unlike the command, picker and flag sections: showForm() does not hide it, because
    // both manual and tool agents have a working folder.
    auto* workingSection = new QGroupBox(this);
    auto* workingLayout = new QFormLayout(workingSection);
    m_workingDirectory = FolderRow::create(workingSection, l10n);
    workingLayout->addRow(l10n.text(QStringLiteral("Working Directory"), QStringLiteral("作業ディレクトリ")),
                          m_workingDirectory.row);
    form->addWidget(workingSection);

    m_flagsSection = new QGroupBox(l10n.text(QStringLiteral("Custom CLI Flags"), QStringLiteral("カスタムCLIフラグ")), this);
    auto* flagsLayout = new QVBoxLayout(m_flagsSection);
    m_flagsEditor = MonospacedTextEditor::create(40, 80, m_flagsSection);
    flagsLayout->addWidget(m_flagsEditor);
    form->addWidget(m_flagsSection);
    layout->addLayout(form);

    auto* cancelButton = DialogButtons::cancel(l10n, this);
    m_createButton = DialogButtons::confirm(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), this);
    layout->addLayout(DialogButtons::sheetRow(cancelButton, m_createButton));

    // Runs before the connections below, so filling the widgets for the first time cannot be taken
    // for input by the user.
    fillModelPicker();
    showForm();

    connect(m_manualSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_form.isManual = on;
        showForm();
    });
    connect(m_rows.scopePicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setScope(ScopeLocationRows::scopeAt(index)); });
    connect(m_rows.project.browseButton, &QPushButton::clicked, this, &NewAgentSheet::browseProject);
    connect(m_workingDirectory.browseButton, &QPushButton::clicked, this, &NewAgentSheet::browseWorkingDirectory);
    // Refreshes the sheet at each key, because whether Create is enabled depends on the name.
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.name = text;
        showForm();
    });
    // The description, command and flags are only stored: nothing showForm() draws depends on
    // their text.
    connect(m_descriptionField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.description = text; });
    connect(m_commandEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.rawCommand = m_commandEditor->toPlainText(); });
    connect(m_flagsEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.customFlags = m_flagsEditor->toPlainText(); });
    // The picker is null when fewer than two providers are available, and connecting a null sender
    // would fail with a warning.
    if (m_providerPicker) {
        connect(m_providerPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            // The form changes first, since fillModelPicker() reads both the provider and the
            // model from it. If the old model is not offered by the new provider, selectProvider()
            // has already replaced it when the list is rebuilt.
            m_form.selectProvider(static_cast<CLIProviderType>(m_providerPicker->currentData().toInt()));
            fillModelPicker();
        });
    }
    connect(m_modelPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The index is looked up in the list that filled the picker, for the same provider. An
        // index outside it, such as -1 for no selection, gives inherit().
        m_form.model = AgentModel::allCases(m_form.defaultProvider).value(index, AgentModel::inherit());
    });
    connect(m_permissionPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_form.permissionMode = PermissionModeLabel::all().value(index); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_createButton, &QPushButton::clicked, this, &NewAgentSheet::create);
    // The workspace's project counts while no folder is picked; it may change under the open sheet.
    connect(&m_scope, &WorkspaceScope::projectSelectionChanged, this, &NewAgentSheet::showForm);
    // The name is what every agent needs first; the scope rows above it already hold a choice.
    m_nameField->setFocus();
}

void NewAgentSheet::setScope(AgentScope scope)
{
    // The workspace is read at the time of the call, so a switch to Project takes the folder that
    // is current now.
    m_form.selectScope(scope, m_scope.projectSelection());
    showForm();
}

void NewAgentSheet::setPickedProjectFolder(const QString& folder)
{
    m_form.pickProjectFolder(folder);
    showForm();
}

void NewAgentSheet::setWorkingDirectory(const QString& folder)
{
    // Changes the working folder alone; the project folder, and with it the save location, stays
    // as it is. A later change of scope or project folder overwrites this choice.
    m_form.workingDirectory = folder;
    showForm();
}

void NewAgentSheet::fillModelPicker()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QList<AgentModel> models = AgentModel::allCases(m_form.defaultProvider);
    // clear() and the first addItem() move the current index to -1 and then 0. Unblocked, the
    // change handler would write inherit() and then the first model into m_form.model, and the
    // user's model would be lost before it is selected again below.
    const QSignalBlocker blocker(m_modelPicker);
    m_modelPicker->clear();
    for (const AgentModel& model : models) {
        m_modelPicker->addItem(model == AgentModel::inherit()
                                   ? l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト"))
                                   : model.displayName(m_form.defaultProvider));
    }
    // indexOf() gives -1 for a model that is not in the list; qMax() turns that into 0, so the
    // first entry is selected instead of none.
    m_modelPicker->setCurrentIndex(qMax(0, static_cast<int>(models.indexOf(m_form.model))));
}

// Redraws from the form and never writes to it, so it can be called after any change, including
// one of the workspace's project while the sheet is open.
void NewAgentSheet::showForm()
{
    const L10n l10n = L10nEnvironment::of(this);
    const ProjectSelection& workspace = m_scope.projectSelection();
    // Resolved once, so the project row and the location text show the same folder.
    const std::optional<QString> project = m_form.projectFolder(workspace);
    m_rows.showScope(m_form.scope);
    m_rows.showDestination(m_form.scope, project,
                           DuplicateDestination::locationText(m_form.scope, project, QStringLiteral("agents"), l10n), l10n);
    m_workingDirectory.show(m_form.workingDirectory, l10n);
    m_commandSection->setVisible(m_form.isManual);
    m_pickersSection->setVisible(!m_form.isManual);
    m_flagsSection->setVisible(!m_form.isManual);
    // canCreate() looks the project folder up on disk, so the button is only as current as the
    // last redraw.
    m_createButton->setEnabled(m_form.canCreate(workspace));
    // Comes after the visibility changes, so the sheet shrinks or grows to the sections now shown.
    adjustSize();
}

void NewAgentSheet::browseProject()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString chosen = QFileDialog::getExistingDirectory(
        this, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")));
    // Cancelling the dialog returns an empty string, which leaves the earlier choice in place.
    if (!chosen.isEmpty())
        setPickedProjectFolder(chosen);
}

void NewAgentSheet::browseWorkingDirectory()
{
    const L10n l10n = L10nEnvironment::of(this);
    // Opens at the current working folder, or with an empty start path when none is set.
    const QString chosen = QFileDialog::getExistingDirectory(
        this,
        l10n.text(QStringLiteral("Select working directory for this agent"),
                  QStringLiteral("エージェントの作業ディレクトリを選択")),
        m_form.workingDirectory.value_or(QString()));
    if (!chosen.isEmpty())
        setWorkingDirectory(chosen);
}

void NewAgentSheet::create()
{
    const ProjectSelection& workspace = m_scope.projectSelection();
    // Checked again here: the project folder may have gone since the button was last enabled.
    if (!m_form.canCreate(workspace))
        return;
    const std::optional<NewAgentRequest> request = m_form.request(workspace);
    // A name can pass canCreate() and still normalise to nothing. Returning before accept() keeps
    // the sheet open with the input intact.
    if (!request)
        return;
    // Together with the request, which is a local value, this lets the last call run without
    // reading any member after accept().
    Catalogues& catalogues = m_catalogues;
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    catalogues.createAgent(*request);
}
