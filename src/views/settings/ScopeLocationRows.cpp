/*
 * Builds three form rows, for the scope, the project folder and the save location, and keeps what
 * they show in step with the caller's state. addTo() must come first: it creates the widgets and
 * returns their pointers in a ScopeLocationRows, which the two show methods then use. Nothing here
 * remembers the chosen scope or folder, so the caller passes them in each time.
 */
#include "ScopeLocationRows.h"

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
// The order must match the items addTo() puts in the picker: index 0 is User and index 1 is
// Project. scopeAt() and showScope() translate between the two by position alone.
const QList<AgentScope> kScopes {AgentScope::User, AgentScope::Project};
}  // namespace

ScopeLocationRows ScopeLocationRows::addTo(QFormLayout* form, QWidget* owner, const L10n& l10n)
{
    ScopeLocationRows rows;
    rows.scopePicker = new QComboBox(owner);
    rows.scopePicker->addItem(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")));
    rows.scopePicker->addItem(l10n.text(QStringLiteral("Project (Specific)"), QStringLiteral("プロジェクト（固有）")));
    form->addRow(l10n.text(QStringLiteral("Scope"), QStringLiteral("スコープ")), rows.scopePicker);

    rows.projectRow = new QWidget(owner);
    auto* projectLayout = new QHBoxLayout(rows.projectRow);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->setSpacing(4);
    rows.projectLabel = new ElidedLabel(rows.projectRow);
    rows.projectLabel->setFont(UiFont::system(11));
    // A path too long for the row loses its beginning, so the folder's own name at the end stays
    // readable.
    rows.projectLabel->setElideMode(Qt::ElideLeft);
    projectLayout->addWidget(rows.projectLabel, 1);
    rows.browseButton = new QPushButton(l10n.text(QStringLiteral("Browse"), QStringLiteral("選択")), rows.projectRow);
    // Inside a dialog a push button is an auto-default one, and Enter could then press it.
    rows.browseButton->setAutoDefault(false);
    projectLayout->addWidget(rows.browseButton);
    form->addRow(l10n.text(QStringLiteral("Project"), QStringLiteral("プロジェクト")), rows.projectRow);

    rows.locationLabel = new QLabel(owner);
    rows.locationLabel->setFont(UiFont::system(11));
    LiveLook::textColor(rows.locationLabel, AppColors::AppSecondary);
    form->addRow(l10n.text(QStringLiteral("Save to"), QStringLiteral("保存先")), rows.locationLabel);
    return rows;
}

AgentScope ScopeLocationRows::scopeAt(int index)
{
    // An index outside the list, such as the -1 a combo box reports when nothing is selected,
    // counts as User.
    return kScopes.value(index, AgentScope::User);
}

void ScopeLocationRows::showScope(AgentScope scope) const
{
    // Keeps the picker from announcing this change as if the user had made it; signals are let
    // through again when the method returns.
    const QSignalBlocker blocker(scopePicker);
    scopePicker->setCurrentIndex(static_cast<int>(kScopes.indexOf(scope)));
}

void ScopeLocationRows::showDestination(AgentScope scope, const std::optional<QString>& folder,
                                        const QString& location, const L10n& l10n) const
{
    FormRow::setShown(projectRow, scope == AgentScope::Project);
    // Only a missing folder gives the placeholder; a folder that is set but empty shows as an
    // empty text.
    projectLabel->setText(folder ? *folder : l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択")));
    if (folder)
        projectLabel->setTextColor(QColor());
    else
        projectLabel->setTextColor(AppColors::AppSecondary);
    locationLabel->setText(location);
}
