#include "creation/AICreationSheet.h"

#include "controls/DialogButtons.h"
#include "CreationVariant.h"
#include "creation/DuplicateDestination.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "theme/UiFont.h"
#include "creation/ScopeLocationRows.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QList<CLIProviderType> kProviders {CLIProviderType::Claude, CLIProviderType::Codex};

}  // namespace

AICreationSheet::AICreationSheet(WorkspaceScope& workspace, SessionLauncher& launcher, CreationType kind, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_launcher(launcher), m_kind(kind)
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = kind == CreationType::Skill
        ? l10n.text(QStringLiteral("Create Skill with AI"), QStringLiteral("AIでスキルを作成"))
        : l10n.text(QStringLiteral("Create Agent with AI"), QStringLiteral("AIでエージェントを作成"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    auto* heading = new QLabel(title, this);
    heading->setFont(UiFont::system(13, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    if (m_launcher.availableCLIProviders().contains(CLIProviderType::Codex)) {
        m_providerPicker = new QComboBox(this);
        m_providerPicker->addItem(QStringLiteral("Claude Code"));
        m_providerPicker->addItem(QStringLiteral("Codex CLI"));
        form->addRow(QStringLiteral("CLI"), m_providerPicker);
        connect(m_providerPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { setProvider(kProviders.value(index, CLIProviderType::Claude)); });
    }
    m_rows = ScopeLocationRows::addTo(form, this, l10n);
    layout->addLayout(form);

    auto* cancelButton = DialogButtons::cancel(l10n, this);
    m_createButton = DialogButtons::confirm(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), this);
    layout->addLayout(DialogButtons::sheetRow(cancelButton, m_createButton));

    connect(m_rows.scopePicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setScope(ScopeLocationRows::scopeAt(index)); });
    connect(m_rows.project.browseButton, &QPushButton::clicked, this, &AICreationSheet::browse);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_createButton, &QPushButton::clicked, this, &AICreationSheet::create);

    // Without a single scoped project there is no folder to offer, so the user's folders come first.
    setScope(m_workspace.projectSelection().isProject() ? AgentScope::Project : AgentScope::User);
}

void AICreationSheet::setProvider(CLIProviderType provider)
{
    m_provider = provider;
    if (m_providerPicker) {
        const QSignalBlocker blocker(m_providerPicker);
        m_providerPicker->setCurrentIndex(static_cast<int>(kProviders.indexOf(provider)));
    }
    showChoices();
}

void AICreationSheet::setScope(AgentScope scope)
{
    m_scope = scope;
    if (scope == AgentScope::User)
        m_pickedFolder.reset();
    m_rows.showScope(scope);
    showChoices();
}

void AICreationSheet::setPickedFolder(const QString& folder)
{
    m_pickedFolder = folder;
    showChoices();
}

std::optional<QString> AICreationSheet::resolvedProjectDirectory() const
{
    return DuplicateDestination::projectFolder(m_pickedFolder, m_workspace.projectSelection());
}

QString AICreationSheet::saveLocationText() const
{
    const QString subpath = CreationVariant {m_kind, m_provider}.targetSubpath() + QLatin1Char('/');
    if (m_scope == AgentScope::User)
        return QStringLiteral("~/") + subpath;
    const std::optional<QString> folder = resolvedProjectDirectory();
    if (!folder)
        return L10nEnvironment::of(this).text(QStringLiteral("Not selected"), QStringLiteral("未選択"));
    return QFileInfo(QDir::cleanPath(*folder)).fileName() + QLatin1Char('/') + subpath;
}

bool AICreationSheet::canCreate() const
{
    return m_scope == AgentScope::User || resolvedProjectDirectory().has_value();
}

void AICreationSheet::showChoices()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder = resolvedProjectDirectory();
    m_rows.showDestination(m_scope, folder, saveLocationText(), l10n);
    m_createButton->setEnabled(canCreate());
}

void AICreationSheet::browse()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString chosen = QFileDialog::getExistingDirectory(
        this, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")),
        resolvedProjectDirectory().value_or(QString()));
    if (!chosen.isEmpty())
        setPickedFolder(chosen);
}

void AICreationSheet::create()
{
    if (!canCreate())
        return;
    const std::optional<QString> folder =
        m_scope == AgentScope::Project ? resolvedProjectDirectory() : std::optional<QString>();
    SessionLauncher& launcher = m_launcher;
    const CreationVariant variant {m_kind, m_provider};
    const AgentScope scope = m_scope;
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    launcher.startCreationSession(variant, scope, folder);
}
