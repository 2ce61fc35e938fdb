/*
 * Collects a tool and a destination for a new definition, then hands them to the session launcher.
 * The destination object holds the scope and folder, while the sheet holds the kind and provider.
 * Changes to either side run showChoices(), which rewrites the location text and enables Create,
 * so the two stay in step with the choices.
 */
#include "creation/AICreationSheet.h"

#include "controls/DialogButtons.h"
#include "CreationVariant.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/SheetLayout.h"
#include "creation/ScopeDestination.h"
#include "SessionLauncher.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// In the order of the picker's rows: a row index is turned into a provider through this list and
// back again, so both must change together.
const QList<CLIProviderType> kProviders {CLIProviderType::Claude, CLIProviderType::Codex};

}  // namespace

AICreationSheet::AICreationSheet(WorkspaceScope& workspace, SessionLauncher& launcher, CreationType kind, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_launcher(launcher), m_kind(kind)
{
    const L10n l10n = L10nEnvironment::of(parent);
    QVBoxLayout* layout = SheetLayout::headedColumn(
        this,
        kind == CreationType::Skill ? l10n.text(QStringLiteral("Create Skill with AI"), QStringLiteral("AIでスキルを作成"))
                                    : l10n.text(QStringLiteral("Create Agent with AI"), QStringLiteral("AIでエージェントを作成")),
        kWidth);

    auto* form = new QFormLayout;
    // Without Codex no picker is made, its pointer stays null and the provider keeps its default,
    // Claude.
    if (m_launcher.availableCLIProviders().contains(CLIProviderType::Codex)) {
        m_providerPicker = new QComboBox(this);
        m_providerPicker->addItem(QStringLiteral("Claude Code"));
        m_providerPicker->addItem(QStringLiteral("Codex CLI"));
        form->addRow(QStringLiteral("CLI"), m_providerPicker);
        // Connected after the items are added: the first item added to an empty combo box changes
        // the current index, and setProvider() would then reach showChoices() before the
        // destination and the Create button exist.
        connect(m_providerPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { setProvider(kProviders.value(index, CLIProviderType::Claude)); });
    }
    m_destination = new ScopeDestination(form, this, l10n, workspace);
    layout->addLayout(form);

    auto* cancelButton = DialogButtons::cancel(l10n, this);
    m_createButton = DialogButtons::confirm(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), this);
    layout->addLayout(DialogButtons::sheetRow(cancelButton, m_createButton));

    connect(m_destination, &ScopeDestination::changed, this, &AICreationSheet::showChoices);
    connect(m_destination->rows().project.browseButton, &QPushButton::clicked, this,
            [this] { m_destination->browse(resolvedProjectDirectory().value_or(QString())); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_createButton, &QPushButton::clicked, this, &AICreationSheet::create);

    // Without a single scoped project there is no folder to offer, so the user's folders come first.
    setScope(m_workspace.projectSelection().isProject() ? AgentScope::Project : AgentScope::User);
}

void AICreationSheet::setProvider(CLIProviderType provider)
{
    m_provider = provider;
    if (m_providerPicker) {
        // Keeps the index change from calling setProvider() again through the picker's own
        // connection. Setting Codex selects row 1 silently, and showChoices() runs once below.
        const QSignalBlocker blocker(m_providerPicker);
        m_providerPicker->setCurrentIndex(static_cast<int>(kProviders.indexOf(provider)));
    }
    showChoices();
}

AgentScope AICreationSheet::scope() const
{
    return m_destination->scope();
}

void AICreationSheet::setScope(AgentScope scope)
{
    m_destination->setScope(scope);
}

void AICreationSheet::setPickedFolder(const QString& folder)
{
    m_destination->setPickedFolder(folder);
}

std::optional<QString> AICreationSheet::resolvedProjectDirectory() const
{
    return m_destination->projectFolder();
}

QString AICreationSheet::saveLocationText() const
{
    const QString subpath = CreationVariant {m_kind, m_provider}.targetSubpath() + QLatin1Char('/');
    if (scope() == AgentScope::User)
        return QStringLiteral("~/") + subpath;
    const std::optional<QString> folder = resolvedProjectDirectory();
    if (!folder)
        return L10nEnvironment::of(this).text(QStringLiteral("Not selected"), QStringLiteral("未選択"));
    // cleanPath drops a trailing slash, without which the name would be empty: "/work/app/"
    // becomes "app", so the text starts with "app/".
    return QFileInfo(QDir::cleanPath(*folder)).fileName() + QLatin1Char('/') + subpath;
}

bool AICreationSheet::canCreate() const
{
    return scope() == AgentScope::User || resolvedProjectDirectory().has_value();
}

void AICreationSheet::showChoices()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_destination->show(saveLocationText(), l10n);
    m_createButton->setEnabled(canCreate());
}

void AICreationSheet::create()
{
    // Callers can reach this without the button, so its disabled state is not enough of a guard.
    if (!canCreate())
        return;
    // A project folder may resolve even while the user's folders are chosen, so it is passed on
    // only for the project scope.
    const std::optional<QString> folder =
        scope() == AgentScope::Project ? resolvedProjectDirectory() : std::optional<QString>();
    // Copied to locals so that nothing after accept() reads the sheet, which may be gone once its
    // closing has been handled.
    SessionLauncher& launcher = m_launcher;
    const CreationVariant variant {m_kind, m_provider};
    const AgentScope scope = this->scope();
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    launcher.startCreationSession(variant, scope, folder);
}
