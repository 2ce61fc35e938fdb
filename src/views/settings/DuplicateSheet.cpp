/*
 * Builds the window-modal sheet that copies an agent or a skill into the user's or a project's
 * folder. Its state is the scope and the folder picked by hand; setScope() and setPickedFolder()
 * change them, and both end in showDestination(), which brings the project row, the location text
 * and the button in line. duplicate() works the destination out again, closes the sheet and hands
 * the copying to the agent or skill catalogue.
 */
#include "DuplicateSheet.h"

#include "AgentCatalog.h"
#include "AppState.h"
#include "DuplicateDestination.h"
#include "controls/ElidedLabel.h"
#include "controls/FormRow.h"
#include "language/L10nEnvironment.h"
#include "SkillCatalog.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// In the order of the scope picker's entries: User is index 0, Project index 1. The list turns an
// index into a scope and a scope back into an index, so both must change together.
const QList<AgentScope> kScopes {AgentScope::User, AgentScope::Project};
}  // namespace

DuplicateSheet::DuplicateSheet(AppState& store, DuplicateTarget target, QWidget* parent)
    : QDialog(parent), m_store(store), m_target(std::move(target))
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
    m_scopePicker = new QComboBox(this);
    m_scopePicker->addItem(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")));
    m_scopePicker->addItem(l10n.text(QStringLiteral("Project (Specific)"), QStringLiteral("プロジェクト（固有）")));
    form->addRow(l10n.text(QStringLiteral("Scope"), QStringLiteral("スコープ")), m_scopePicker);

    // Label and button share one widget, so that showDestination() can show or hide them as a
    // single form row.
    m_projectRow = new QWidget(this);
    auto* projectLayout = new QHBoxLayout(m_projectRow);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->setSpacing(4);
    m_projectLabel = new ElidedLabel(m_projectRow);
    m_projectLabel->setFont(UiFont::system(11));
    // Cutting at the left keeps the end of a long path, where the project's own folder name
    // stands.
    m_projectLabel->setElideMode(Qt::ElideLeft);
    projectLayout->addWidget(m_projectLabel, 1);
    auto* browseButton = new QPushButton(l10n.text(QStringLiteral("Browse"), QStringLiteral("選択")), m_projectRow);
    // Push buttons in a dialog are auto-default, so a focused one would take the Return key from
    // Duplicate. Cancel is set the same way below.
    browseButton->setAutoDefault(false);
    projectLayout->addWidget(browseButton);
    form->addRow(l10n.text(QStringLiteral("Project"), QStringLiteral("プロジェクト")), m_projectRow);

    m_locationLabel = new QLabel(this);
    m_locationLabel->setFont(UiFont::system(11));
    LiveLook::textColor(m_locationLabel, AppColors::AppSecondary);
    form->addRow(l10n.text(QStringLiteral("Save to"), QStringLiteral("保存先")), m_locationLabel);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(l10n.text(QStringLiteral("Cancel"), QStringLiteral("キャンセル")), this);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    m_duplicateButton = new QPushButton(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")), this);
    m_duplicateButton->setDefault(true);
    buttons->addWidget(m_duplicateButton);
    layout->addLayout(buttons);

    // Connected after the entries were added: the first addItem() moves the index from -1 to 0 and
    // would call setScope() before the project row, the location label and the Duplicate button
    // exist. An index outside the list falls back to User.
    connect(m_scopePicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setScope(kScopes.value(index, AgentScope::User)); });
    connect(browseButton, &QPushButton::clicked, this, &DuplicateSheet::browse);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_duplicateButton, &QPushButton::clicked, this, &DuplicateSheet::duplicate);

    // The sheet starts where the target lives; a cloud definition has no folder, so it starts with the user.
    setScope(m_target.scope() == AgentScope::Project ? AgentScope::Project : AgentScope::User);
}

void DuplicateSheet::setScope(AgentScope scope)
{
    m_scope = scope;
    // Going to User forgets the folder picked by hand. After picking a folder and switching to
    // User and back to Project, the sheet works from the workspace's selection again.
    if (scope == AgentScope::User)
        m_pickedFolder.reset();
    // Without the blocker, a scope set from code would move the picker, whose signal would call
    // setScope() a second time.
    const QSignalBlocker blocker(m_scopePicker);
    m_scopePicker->setCurrentIndex(static_cast<int>(kScopes.indexOf(scope)));
    showDestination();
}

void DuplicateSheet::setPickedFolder(const QString& folder)
{
    m_pickedFolder = folder;
    showDestination();
}

// Worked out on each call from the picked folder and the workspace's present selection; the result
// is not kept, so duplicate() does not act on an old answer.
std::optional<QString> DuplicateSheet::projectFolder() const
{
    return DuplicateDestination::projectFolder(m_pickedFolder, m_store.scope().projectSelection());
}

void DuplicateSheet::showDestination()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QString> folder = projectFolder();
    // Only the row's visibility depends on the scope here; its text is filled in for User as well.
    FormRow::setShown(m_projectRow, m_scope == AgentScope::Project);
    m_projectLabel->setText(folder ? *folder : l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択")));
    if (folder)
        m_projectLabel->setTextColor(QColor());
    else
        m_projectLabel->setTextColor(AppColors::AppSecondary);
    m_locationLabel->setText(DuplicateDestination::locationText(m_scope, folder, m_target.catalogueName(), l10n));
    m_duplicateButton->setEnabled(DuplicateDestination::canDuplicate(m_scope, folder));
}

void DuplicateSheet::browse()
{
    const L10n l10n = L10nEnvironment::of(this);
    const QString chosen = QFileDialog::getExistingDirectory(
        this, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")));
    // A cancelled dialog returns an empty string, and the earlier choice stays.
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
    // Taken out of the sheet before accept(), so that the code after it reads none of the sheet's
    // members, whatever closing sets off.
    AppState& store = m_store;
    const DuplicateTarget target = m_target;
    // Closed first, so that a failure's alert shows over the window, not over the sheet.
    accept();
    // isAgent() has to agree with what the item holds, as std::get throws when asked for the other
    // type.
    if (target.isAgent())
        store.catalogues().agentCatalog().duplicateAgent(std::get<Agent>(target.item), destination);
    else
        store.catalogues().skillCatalog().duplicateSkill(std::get<Skill>(target.item), destination);
}
