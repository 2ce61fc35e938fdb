#include "creation/DuplicateSheet.h"

#include "controls/DialogButtons.h"
#include "creation/DuplicateDestination.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "theme/UiFont.h"
#include "creation/ScopeLocationRows.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DuplicateSheet::DuplicateSheet(WorkspaceScope& workspace, Catalogues& catalogues, DuplicateTarget target, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_catalogues(catalogues), m_target(std::move(target))
{
    const L10n l10n = L10nEnvironment::of(parent);
    const QString title = l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")) + QLatin1Char(' ') + m_target.kindWord();
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    auto* heading = new QLabel(title, this);
    heading->setFont(UiFont::system(13, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->addRow(m_target.kindWord(), new QLabel(m_target.name(), this));
    m_rows = ScopeLocationRows::addTo(form, this, l10n);
    layout->addLayout(form);

    auto* cancelButton = DialogButtons::cancel(l10n, this);
    m_duplicateButton = DialogButtons::confirm(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")), this);
    layout->addLayout(DialogButtons::sheetRow(cancelButton, m_duplicateButton));

    connect(m_rows.scopePicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setScope(ScopeLocationRows::scopeAt(index)); });
    connect(m_rows.project.browseButton, &QPushButton::clicked, this, &DuplicateSheet::browse);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_duplicateButton, &QPushButton::clicked, this, &DuplicateSheet::duplicate);

    // The sheet starts where the target lives; a cloud definition has no folder, so it starts with the user.
    setScope(m_target.scope() == AgentScope::Project ? AgentScope::Project : AgentScope::User);
}

void DuplicateSheet::setScope(AgentScope scope)
{
    m_scope = scope;
    if (scope == AgentScope::User)
        m_pickedFolder.reset();
    m_rows.showScope(scope);
    showDestination();
}

void DuplicateSheet::setPickedFolder(const QString& folder)
{
    m_pickedFolder = folder;
    showDestination();
}

std::optional<QString> DuplicateSheet::projectFolder() const
{
    return DuplicateDestination::projectFolder(m_pickedFolder, m_workspace.projectSelection());
}

void DuplicateSheet::showDestination()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder = projectFolder();
    m_rows.showDestination(m_scope, folder,
                           DuplicateDestination::locationText(m_scope, folder, m_target.catalogueName(), l10n), l10n);
    m_duplicateButton->setEnabled(DuplicateDestination::canDuplicate(m_scope, folder));
}

void DuplicateSheet::browse()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString chosen = QFileDialog::getExistingDirectory(
        this, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")));
    if (!chosen.isEmpty())
        setPickedFolder(chosen);
}

void DuplicateSheet::duplicate()
{
    const std::optional<QString> folder = projectFolder();
    // Checked again here: the folder may have gone since the button was last enabled.
    if (!DuplicateDestination::canDuplicate(m_scope, folder))
        return;
    const std::optional<QString> destination =
        DuplicateDestination::catalogueFolder(m_scope, folder, m_target.catalogueName());
    Catalogues& catalogues = m_catalogues;
    const DuplicateTarget target = m_target;
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    if (target.isAgent())
        catalogues.duplicateAgent(std::get<Agent>(target.item), destination);
    else
        catalogues.duplicateSkill(std::get<Skill>(target.item), destination);
}
