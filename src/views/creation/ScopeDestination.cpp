#include "creation/ScopeDestination.h"

#include "creation/DuplicateDestination.h"
#include "language/L10nEnvironment.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

ScopeDestination::ScopeDestination(QFormLayout* form, QWidget* owner, const L10n& l10n, const WorkspaceScope& workspace)
    : QObject(owner), m_owner(owner), m_workspace(workspace), m_rows(ScopeLocationRows::addTo(form, owner, l10n))
{
    connect(m_rows.scopePicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setScope(ScopeLocationRows::scopeAt(index)); });
}

void ScopeDestination::setScope(AgentScope scope)
{
    m_scope = scope;
    if (scope == AgentScope::User)
        m_pickedFolder.reset();
    m_rows.showScope(scope);
    emit changed();
}

void ScopeDestination::setPickedFolder(const QString& folder)
{
    m_pickedFolder = folder;
    emit changed();
}

std::optional<QString> ScopeDestination::projectFolder() const
{
    return DuplicateDestination::projectFolder(m_pickedFolder, m_workspace.projectSelection());
}

void ScopeDestination::browse(const QString& startAt)
{
    const L10n l10n = L10nEnvironment::of(m_owner);
    const QString chosen = QFileDialog::getExistingDirectory(
        m_owner, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")),
        startAt);
    if (!chosen.isEmpty())
        setPickedFolder(chosen);
}

void ScopeDestination::show(const QString& location, const L10n& l10n) const
{
    const bool projectRowWasHidden = m_rows.project.row->isHidden();
    m_rows.showDestination(m_scope, projectFolder(), location, l10n);
    // The sheet keeps to its rows: an open sheet would otherwise keep the height of the project row
    // after it goes, and spread that room around the rest. Only then: this runs at every key typed in
    // the sheet, and a height the user gave it stays.
    if (m_rows.project.row->isHidden() != projectRowWasHidden)
        m_owner->window()->adjustSize();
}
