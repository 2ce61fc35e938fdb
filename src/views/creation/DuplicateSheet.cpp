/*
 * A dialog that holds one definition to copy and leaves the choice of place to a ScopeDestination.
 * Each change there emits changed(), which runs showDestination() to refresh the location text and
 * the Duplicate button. On confirm, duplicate() resolves the destination again, closes the dialog
 * and hands a copy of the target to the catalogues.
 */
#include "creation/DuplicateSheet.h"

#include "controls/DialogButtons.h"
#include "creation/DuplicateDestination.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/SheetLayout.h"
#include "creation/ScopeDestination.h"
#include "Catalogues.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DuplicateSheet::DuplicateSheet(WorkspaceScope& workspace, Catalogues& catalogues, DuplicateTarget target, QWidget* parent)
    : QDialog(parent), m_catalogues(catalogues), m_target(std::move(target))
{
    const L10n l10n = L10nEnvironment::of(parent);
    QVBoxLayout* layout = SheetLayout::headedColumn(
        this, l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")) + QLatin1Char(' ') + m_target.kindWord(),
        sheetWidth);

    auto* form = new QFormLayout;
    form->addRow(m_target.kindWord(), new QLabel(m_target.name(), this));
    m_destination = new ScopeDestination(form, this, l10n, workspace);
    layout->addLayout(form);

    auto* cancelButton = DialogButtons::cancel(l10n, this);
    m_duplicateButton = DialogButtons::confirm(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")), this);
    layout->addLayout(DialogButtons::sheetRow(cancelButton, m_duplicateButton));

    // Connected before the setScope() call at the end of the constructor, whose changed() signal
    // gives the location text and the button their first state.
    connect(m_destination, &ScopeDestination::changed, this, &DuplicateSheet::showDestination);
    // The empty start path leaves the folder dialog to choose where it opens.
    connect(m_destination->rows().project.browseButton, &QPushButton::clicked, this,
            [this] { m_destination->browse(QString()); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_duplicateButton, &QPushButton::clicked, this, &DuplicateSheet::duplicate);

    // The sheet starts where the target lives; a cloud definition has no folder, so it starts with the user.
    setScope(m_target.scope() == AgentScope::Project ? AgentScope::Project : AgentScope::User);
}

AgentScope DuplicateSheet::scope() const
{
    return m_destination->scope();
}

// Goes through m_destination, so a call from code takes the same path as a choice in the picker:
// changed() is emitted and showDestination() runs.
void DuplicateSheet::setScope(AgentScope scope)
{
    m_destination->setScope(scope);
}

void DuplicateSheet::setPickedFolder(const QString& folder)
{
    m_destination->setPickedFolder(folder);
}

void DuplicateSheet::showDestination()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder = m_destination->projectFolder();
    m_destination->show(DuplicateDestination::locationText(scope(), folder, m_target.catalogueName(), l10n), l10n);
    // Uses the same folder value as the location text, so the text and the button describe one
    // state.
    m_duplicateButton->setEnabled(DuplicateDestination::canDuplicate(scope(), folder));
}

void DuplicateSheet::duplicate()
{
    const std::optional<QString> folder = m_destination->projectFolder();
    const AgentScope scope = this->scope();
    // Checked again here: the folder may have gone since the button was last enabled.
    if (!DuplicateDestination::canDuplicate(scope, folder))
        return;
    // Holds a folder at this point: catalogueFolder() gives none only for a project without a
    // folder, and canDuplicate() has turned that case away.
    const std::optional<QString> destination =
        DuplicateDestination::catalogueFolder(scope, folder, m_target.catalogueName());
    // Taken into locals along with the target, so nothing after accept() reads a member of the
    // sheet, even if closing leads to its deletion.
    Catalogues& catalogues = m_catalogues;
    const DuplicateTarget target = m_target;
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    if (target.isAgent())
        catalogues.duplicateAgent(std::get<Agent>(target.item), destination);
    else
        catalogues.duplicateSkill(std::get<Skill>(target.item), destination);
}
