/*
 * Builds the dialog's widgets around one NewSessionForm and turns that form into a plan when Start
 * is clicked. The constructor fills the widgets from the form first and connects their signals
 * afterwards; from then on each edit is written straight into the form, so the form holds the
 * current state and start() reads no widget. Helper methods go the other way, redrawing the model
 * list, the folder label and the visible sections from the form. The launcher supplies the
 * available tools, and its change signal refreshes the copy used for the plan.
 */
#include "sessions/NewSessionSheet.h"

#include "controls/DialogButtons.h"
#include "controls/SheetLayout.h"
#include "controls/CLIProviderLabel.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/MonospacedTextEditor.h"
#include "sessions/NewSessionStart.h"
#include "controls/PermissionModeLabel.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty title gives a plain frame, which groups rows without a heading. The parent passed in
// owns the box.
QGroupBox* section(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    return box;
}

}  // namespace

// Members are initialised in the order the class declares them, so m_availableProviders has to
// stay declared before m_form, whose initialiser reads it.
NewSessionSheet::NewSessionSheet(WorkspaceScope& scope, SessionLauncher& launcher, QWidget* parent)
    : QDialog(parent), m_scope(scope), m_launcher(launcher), m_availableProviders(launcher.availableCLIProviders()),
      m_form(NewSessionForm::forScope(scope.projectSelection(), m_availableProviders))
{
    const L10n l10n = L10nEnvironment::of(parent);
    setWindowTitle(l10n.text(QStringLiteral("New Session"), QStringLiteral("新規セッション")));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);

    QVBoxLayout* layout = SheetLayout::column(this);
    m_manualSwitch = new QCheckBox(l10n.text(QStringLiteral("Manual"), QStringLiteral("マニュアル")), this);
    layout->addLayout(SheetLayout::titleRow(l10n.text(QStringLiteral("New Session"), QStringLiteral("新規セッション")),
                                            m_manualSwitch, this));

    auto* form = new QVBoxLayout;
    form->setSpacing(10);
    auto* basics = section(QString(), this);
    auto* basicsLayout = new QFormLayout(basics);
    m_nameField = new QLineEdit(m_form.sessionName, basics);
    basicsLayout->addRow(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")), m_nameField);
    auto* directoryRow = new QHBoxLayout;
    directoryRow->setSpacing(4);
    m_directoryLabel = new ElidedLabel(basics);
    m_directoryLabel->setFont(UiFont::system(11));
    // Eliding in the middle keeps both the start of the path and the folder's own name visible.
    m_directoryLabel->setElideMode(Qt::ElideMiddle);
    m_directoryLabel->setTextColor(AppColors::AppSecondary);
    directoryRow->addWidget(m_directoryLabel, 1);
    auto* browseButton = new QPushButton(l10n.text(QStringLiteral("Browse..."), QStringLiteral("選択...")), basics);
    // Push buttons in a QDialog are auto-default, so without this Enter could open the folder
    // dialog instead of starting the session.
    browseButton->setAutoDefault(false);
    directoryRow->addWidget(browseButton);
    basicsLayout->addRow(l10n.text(QStringLiteral("Directory"), QStringLiteral("ディレクトリ")), directoryRow);
    form->addWidget(basics);

    m_commandSection = section(l10n.text(QStringLiteral("Command"), QStringLiteral("コマンド")), this);
    auto* commandLayout = new QVBoxLayout(m_commandSection);
    m_commandEditor = MonospacedTextEditor::create(80, 160, m_commandSection);
    commandLayout->addWidget(m_commandEditor);
    commandLayout->addWidget(SheetLayout::commandExample(l10n, m_commandSection));
    form->addWidget(m_commandSection);

    // One container holds the pickers, flags and prompt, so showMode() can swap the whole group
    // against the command section with a single call.
    m_toolSections = new QWidget(this);
    auto* toolLayout = new QVBoxLayout(m_toolSections);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(10);
    auto* pickers = section(QString(), m_toolSections);
    auto* pickersLayout = new QFormLayout(pickers);
    // With fewer than two tools there is nothing to choose: the picker is not created, the pointer
    // stays null, and the form keeps the provider it was built with. Code that uses
    // m_providerPicker has to check it first.
    if (m_availableProviders.size() >= 2) {
        m_providerPicker = new QComboBox(pickers);
        for (const CLIProviderType provider : {CLIProviderType::Claude, CLIProviderType::Codex})
            m_providerPicker->addItem(CLIProviderLabel::text(provider), QVariant::fromValue(static_cast<int>(provider)));
        // The index relies on the order of the loop above: Claude is 0 and Codex is 1. The handler
        // further down reads the item's data instead, so only this line depends on the positions.
        m_providerPicker->setCurrentIndex(m_form.selectedProvider == CLIProviderType::Codex ? 1 : 0);
        pickersLayout->addRow(QStringLiteral("CLI"), m_providerPicker);
    }
    m_modelPicker = new QComboBox(pickers);
    pickersLayout->addRow(l10n.text(QStringLiteral("Model"), QStringLiteral("モデル")), m_modelPicker);
    m_permissionPicker = new QComboBox(pickers);
    // Items are added in the order of PermissionModeLabel::all(), and the change handler looks the
    // mode up in that same list by index. Sorting or filtering the items here would select the
    // wrong mode.
    for (const PermissionMode mode : PermissionModeLabel::all())
        m_permissionPicker->addItem(PermissionModeLabel::text(mode));
    pickersLayout->addRow(l10n.text(QStringLiteral("Permissions"), QStringLiteral("権限")), m_permissionPicker);
    toolLayout->addWidget(pickers);
    auto* flags = section(l10n.text(QStringLiteral("Custom CLI Flags"), QStringLiteral("カスタムCLIフラグ")), m_toolSections);
    auto* flagsLayout = new QVBoxLayout(flags);
    m_flagsEditor = MonospacedTextEditor::create(40, 80, flags);
    flagsLayout->addWidget(m_flagsEditor);
    toolLayout->addWidget(flags);
    auto* prompt = section(l10n.text(QStringLiteral("System Prompt"), QStringLiteral("システムプロンプト")), m_toolSections);
    auto* promptLayout = new QVBoxLayout(prompt);
    m_promptEditor = MonospacedTextEditor::create(60, 120, prompt);
    promptLayout->addWidget(m_promptEditor);
    toolLayout->addWidget(prompt);
    form->addWidget(m_toolSections);
    // The stretch takes up the height left in the fixed-size sheet, so the sections stay at the
    // top when the command section replaces the taller tool sections.
    form->addStretch(1);
    layout->addLayout(form, 1);

    m_cancelButton = DialogButtons::cancel(l10n, this);
    m_startButton = DialogButtons::confirm(l10n.text(QStringLiteral("Start"), QStringLiteral("開始")), this);
    layout->addLayout(DialogButtons::sheetRow(m_cancelButton, m_startButton));

    // These three calls bring the widgets in line with the form before any handler is connected,
    // so this first fill writes nothing back to it.
    fillModelPicker();
    showDirectory();
    showMode();

    connect(m_manualSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_form.isCommandMode = on;
        showMode();
    });
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.sessionName = text; });
    connect(browseButton, &QPushButton::clicked, this, &NewSessionSheet::browse);
    connect(m_commandEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.rawCommand = m_commandEditor->toPlainText(); });
    connect(m_flagsEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.customFlags = m_flagsEditor->toPlainText(); });
    connect(m_promptEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_form.systemPrompt = m_promptEditor->toPlainText(); });
    // The form has to change provider before the refill, because fillModelPicker() takes both the
    // list and the selected model from the form.
    if (m_providerPicker) {
        connect(m_providerPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            m_form.selectProvider(static_cast<CLIProviderType>(m_providerPicker->currentData().toInt()));
            fillModelPicker();
        });
    }
    // The index is looked up in the same list that fillModelPicker() used, for the provider now in
    // the form. QList::value() returns a default-constructed model for an index outside the list,
    // such as -1, instead of failing.
    connect(m_modelPicker, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_form.selectedModel = AgentModel::allCases(m_form.selectedProvider).value(index);
    });
    connect(m_permissionPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_form.permissionMode = PermissionModeLabel::all().value(index); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_startButton, &QPushButton::clicked, this, &NewSessionSheet::start);
    // A tool the login shell finds while the sheet is open is started with what the store knows then.
    connect(&m_launcher, &SessionLauncher::availableCLIProvidersChanged, this,
            [this] { m_availableProviders = m_launcher.availableCLIProviders(); });
}

// Rebuilds the model list for the form's provider and selects the form's model in it. It changes
// the picker and leaves the form as it is.
void NewSessionSheet::fillModelPicker()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QList<AgentModel> models = AgentModel::allCases(m_form.selectedProvider);
    // clear() and addItem() move the current index, which would run the handler that writes
    // m_form.selectedModel. Unblocked, a refill would overwrite the chosen model before the last
    // line looks it up.
    const QSignalBlocker blocker(m_modelPicker);
    m_modelPicker->clear();
    for (const AgentModel& model : models) {
        m_modelPicker->addItem(model == AgentModel::inherit()
                                   ? l10n.text(QStringLiteral("Default"), QStringLiteral("デフォルト"))
                                   : model.displayName(m_form.selectedProvider),
                               model.shortName());
    }
    // indexOf() gives -1 for a model that is not in this list, and qMax turns that into 0, the
    // first entry. A model found at position 2 stays at 2.
    m_modelPicker->setCurrentIndex(qMax(0, static_cast<int>(models.indexOf(m_form.selectedModel))));
}

// Changes visibility and nothing else: text typed in the hidden mode stays in its editor and in
// the form, so switching back and forth loses nothing.
void NewSessionSheet::showMode()
{
    m_commandSection->setVisible(m_form.isCommandMode);
    m_toolSections->setVisible(!m_form.isCommandMode);
}

void NewSessionSheet::showDirectory()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_directoryLabel->setText(m_form.workingDirectory.isEmpty()
                                  ? l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択"))
                                  : m_form.workingDirectory);
}

// The path is stored as given, without a check that the folder exists. Form and label change
// together here, so callers should come through this method.
void NewSessionSheet::setWorkingDirectory(const QString& path)
{
    m_form.workingDirectory = path;
    showDirectory();
}

void NewSessionSheet::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), m_form.workingDirectory);
    // A cancelled dialog returns an empty string, which must not replace the folder chosen
    // earlier.
    if (!chosen.isEmpty())
        setWorkingDirectory(chosen);
}

void NewSessionSheet::start()
{
    // The project selection is read at this moment, so a change made in the scope since the sheet
    // opened counts. Plan and launcher are held in locals, so nothing after accept() reads a
    // member of the sheet.
    const NewSessionPlan plan = m_form.plan(m_scope.projectSelection(), m_availableProviders);
    SessionLauncher& launcher = m_launcher;
    // Closed first, so that an error of the start is shown over the window, not over the sheet.
    accept();
    NewSessionStart::run(launcher, plan);
}
