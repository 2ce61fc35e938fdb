/*
 * Builds and updates the rows for choosing a scope, a project folder and a save location. addTo()
 * and create() make the widgets under a given parent and return structs of pointers to them; the
 * show methods then write values into those widgets. No choice is stored here: the sheets keep it
 * and call the show methods after a change.
 */
#include "creation/ScopeLocationRows.h"

#include "controls/ElidedLabel.h"
#include "controls/FormRow.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// The order must match the items added in addTo(): index 0 is User and index 1 is Project.
// scopeAt() and showScope() convert through this list in opposite directions.
const QList<AgentScope> kScopes {AgentScope::User, AgentScope::Project};
}  // namespace

FolderRow FolderRow::create(QWidget* owner, const L10n& l10n)
{
    FolderRow folder;
    // The parent widget owns the row, and the row owns the label and button, so copies of the
    // struct share the same widgets and delete none.
    folder.row = new QWidget(owner);
    auto* layout = new QHBoxLayout(folder.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    folder.label = new ElidedLabel(folder.row);
    folder.label->setFont(UiFont::system(11));
    // Cuts a long path at its start, so the end, with the folder's own name, stays readable.
    folder.label->setElideMode(Qt::ElideLeft);
    layout->addWidget(folder.label, 1);
    folder.browseButton = new QPushButton(l10n.text(QStringLiteral("Browse"), QStringLiteral("選択")), folder.row);
    // Push buttons in a dialog are auto-default, so without this Enter could press Browse.
    folder.browseButton->setAutoDefault(false);
    layout->addWidget(folder.browseButton);
    return folder;
}

void FolderRow::show(const std::optional<QString>& folder, const L10n& l10n) const
{
    label->setText(folder ? *folder : l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択")));
    // The colour is set in both cases, so a row that goes from unset to a folder, or back, does
    // not keep the earlier one.
    if (folder)
        label->setTextColor(QColor());
    else
        label->setTextColor(AppColors::AppSecondary);
}

ScopeLocationRows ScopeLocationRows::addTo(QFormLayout* form, QWidget* owner, const L10n& l10n)
{
    ScopeLocationRows rows;
    rows.scopePicker = new QComboBox(owner);
    rows.scopePicker->addItem(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")));
    rows.scopePicker->addItem(l10n.text(QStringLiteral("Project (Specific)"), QStringLiteral("プロジェクト（固有）")));
    form->addRow(l10n.text(QStringLiteral("Scope"), QStringLiteral("スコープ")), rows.scopePicker);

    rows.project = FolderRow::create(owner, l10n);
    form->addRow(l10n.text(QStringLiteral("Project"), QStringLiteral("プロジェクト")), rows.project.row);

    rows.locationLabel = new QLabel(owner);
    rows.locationLabel->setFont(UiFont::system(11));
    LiveLook::textColor(rows.locationLabel, AppColors::AppSecondary);
    form->addRow(l10n.text(QStringLiteral("Save to"), QStringLiteral("保存先")), rows.locationLabel);
    return rows;
}

AgentScope ScopeLocationRows::scopeAt(int index)
{
    // An index outside the list, such as the -1 of an empty selection, reads as User.
    return kScopes.value(index, AgentScope::User);
}

void ScopeLocationRows::showScope(AgentScope scope) const
{
    // The picker's change signal leads back to the code that calls this method. Blocking it keeps
    // showing a scope from counting as a new choice, which would run the sheet's scope handling a
    // second time.
    const QSignalBlocker blocker(scopePicker);
    scopePicker->setCurrentIndex(static_cast<int>(kScopes.indexOf(scope)));
}

void ScopeLocationRows::showDestination(AgentScope scope, const std::optional<QString>& folder,
                                        const QString& location, const L10n& l10n) const
{
    FormRow::setShown(project.row, scope == AgentScope::Project);
    // Set whatever the scope, so the folder text is already right when the row appears.
    project.show(folder, l10n);
    locationLabel->setText(location);
}
