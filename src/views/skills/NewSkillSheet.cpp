/*
 * Collects a destination, a name and a description, and passes them to the catalogues when the
 * user confirms. Changes of the destination or the name run updateState(), which refreshes the
 * location preview and the Create button together. The destination object holds the scope and
 * project folder, so the sheet keeps no copy that could get out of step. create() checks the input
 * once more before it closes the sheet.
 */
#include "NewSkillSheet.h"

#include "controls/DialogButtons.h"
#include "language/L10nEnvironment.h"
#include "NewSkillInput.h"
#include "controls/SheetLayout.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 440;

}  // namespace

NewSkillSheet::NewSkillSheet(WorkspaceScope& workspace, Catalogues& catalogues, QWidget* parent)
    : QDialog(parent), m_catalogues(catalogues)
{
    const L10n l10n = L10nEnvironment::of(parent ? parent : this);
    setWindowTitle(l10n.text(QStringLiteral("New Skill"), QStringLiteral("新規スキル")));
    setFixedWidth(kSheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addWidget(SheetLayout::title(windowTitle(), this));

    auto* where = new QFormLayout;
    m_destination = new ScopeDestination(where, this, l10n, workspace);
    column->addLayout(where);

    auto* what = new QVBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(l10n.text(QStringLiteral("Name"), QStringLiteral("名前")));
    what->addWidget(m_name);
    m_description = new QLineEdit(this);
    m_description->setPlaceholderText(l10n.text(QStringLiteral("Description"), QStringLiteral("説明")));
    what->addWidget(m_description);
    column->addLayout(what);

    auto* cancel = DialogButtons::cancel(l10n, this);
    m_create = DialogButtons::confirm(l10n.text(QStringLiteral("Create"), QStringLiteral("作成")), this);
    column->addLayout(DialogButtons::sheetRow(cancel, m_create));

    // updateState() reads m_name and sets m_create, so both must exist before a change of the
    // destination can reach it, as setScope() below may cause.
    connect(m_destination, &ScopeDestination::changed, this, &NewSkillSheet::updateState);
    connect(m_destination->rows().project.browseButton, &QPushButton::clicked, this,
            &NewSkillSheet::pickProjectDirectory);
    // A single open project is the likely target; otherwise the user's own folder.
    setScope(workspace.projectSelection().isProject() ? AgentScope::Project : AgentScope::User);
    connect(m_name, &QLineEdit::textChanged, this, &NewSkillSheet::updateState);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &NewSkillSheet::create);
    // Sets the preview and the button for the initial state, whether or not setScope() reported a
    // change.
    updateState();
    // As in the agent sheet: the name is what the skill needs first.
    m_name->setFocus();
}

AgentScope NewSkillSheet::scope() const
{
    return m_destination->scope();
}

void NewSkillSheet::setScope(AgentScope scope)
{
    m_destination->setScope(scope);
}

std::optional<QString> NewSkillSheet::resolvedProjectDirectory() const
{
    return m_destination->projectFolder();
}

void NewSkillSheet::pickProjectDirectory()
{
    // With a picker set, an empty answer leaves the destination as it was.
    if (!m_pickDirectory)
        m_destination->browse(QString());
    else if (const std::optional<QString> folder = m_pickDirectory(this))
        m_destination->setPickedFolder(*folder);
}

void NewSkillSheet::create()
{
    // This method can also be called directly, not just by the button, so the button's state is
    // checked here too.
    if (!m_create->isEnabled())
        return;
    // A name such as "!!!" is not blank and enables Create, yet nothing of it survives cleaning.
    // The sheet then stays open with the input intact.
    const QString name = NewSkillInput::skillName(m_name->text());
    if (name.isEmpty())
        return;
    m_catalogues.createSkill(name, m_description->text(), scope(), resolvedProjectDirectory());
    accept();
}

void NewSkillSheet::updateState()
{
    const L10n l10n = L10nEnvironment::of(parentWidget() ? parentWidget() : this);
    const std::optional<QString> directory = resolvedProjectDirectory();
    m_destination->show(NewSkillInput::saveLocationText(scope(), directory, l10n), l10n);
    // The folder only matters for a project skill: with the user scope a typed name is enough.
    m_create->setEnabled(NewSkillInput::canCreate(m_name->text(), scope(), directory.has_value()));
}
