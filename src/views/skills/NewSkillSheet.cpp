#include "NewSkillSheet.h"

#include "controls/DialogButtons.h"
#include "language/L10nEnvironment.h"
#include "NewSkillInput.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/TextColor.h"
#include "theme/LiveLook.h"
#include "Catalogues.h"
#include "WorkspaceScope.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 440;

// A chosen folder reads as plain text; "Not selected" is quieter.
void colourPath(QLabel* path, bool chosen)
{
    const QWidget* row = path->parentWidget();
    TextColor::apply(path, chosen ? row->palette().color(QPalette::WindowText)
                                  : AppColors::color(AppColors::AppSecondary, row));
}

}  // namespace

NewSkillSheet::NewSkillSheet(WorkspaceScope& workspace, Catalogues& catalogues, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_catalogues(catalogues)
{
    const L10n l10n = L10nEnvironment::of(parent ? parent : this);
    setWindowTitle(l10n.text(QStringLiteral("New Skill"), QStringLiteral("新規スキル")));
    setFixedWidth(kSheetWidth);
    m_pickDirectory = [l10n](QWidget* owner) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(
            owner, l10n.text(QStringLiteral("Select a project directory"), QStringLiteral("プロジェクトディレクトリを選択")));
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    };

    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);
    auto* title = new QLabel(windowTitle(), this);
    title->setFont(UiFont::system(13, QFont::DemiBold));
    column->addWidget(title);

    auto* where = new QFormLayout;
    m_scope = new QComboBox(this);
    m_scope->addItem(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")),
                     QVariant::fromValue(int(AgentScope::User)));
    m_scope->addItem(l10n.text(QStringLiteral("Project (Specific)"), QStringLiteral("プロジェクト（固有）")),
                     QVariant::fromValue(int(AgentScope::Project)));
    where->addRow(l10n.text(QStringLiteral("Scope"), QStringLiteral("スコープ")), m_scope);

    m_projectRow = new QWidget(this);
    auto* projectLine = new QHBoxLayout(m_projectRow);
    projectLine->setContentsMargins(0, 0, 0, 0);
    projectLine->setSpacing(4);
    m_projectPath = new QLabel(m_projectRow);
    m_projectPath->setFont(UiFont::system(11));
    m_projectPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    projectLine->addWidget(m_projectPath, 1);
    auto* browse = new QPushButton(l10n.text(QStringLiteral("Browse"), QStringLiteral("選択")), m_projectRow);
    projectLine->addWidget(browse);
    where->addRow(l10n.text(QStringLiteral("Project"), QStringLiteral("プロジェクト")), m_projectRow);
    m_projectLabel = where->labelForField(m_projectRow);

    m_saveLocation = new QLabel(this);
    m_saveLocation->setFont(UiFont::system(11));
    LiveLook::textColor(m_saveLocation, AppColors::AppSecondary);
    where->addRow(l10n.text(QStringLiteral("Save to"), QStringLiteral("保存先")), m_saveLocation);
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
    LiveLook::follow(m_projectPath, [this] { colourPath(m_projectPath, resolvedProjectDirectory().has_value()); });

    // A single open project is the likely target; otherwise the user's own folder.
    setScope(workspace.projectSelection().isProject() ? AgentScope::Project : AgentScope::User);
    connect(m_scope, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (scope() == AgentScope::User)
            m_projectDirectory.reset();
        updateState();
    });
    connect(browse, &QPushButton::clicked, this, &NewSkillSheet::pickProjectDirectory);
    connect(m_name, &QLineEdit::textChanged, this, &NewSkillSheet::updateState);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &NewSkillSheet::create);
    updateState();
}

AgentScope NewSkillSheet::scope() const
{
    return AgentScope(m_scope->currentData().toInt());
}

void NewSkillSheet::setScope(AgentScope scope)
{
    m_scope->setCurrentIndex(m_scope->findData(QVariant::fromValue(int(scope))));
}

std::optional<QString> NewSkillSheet::resolvedProjectDirectory() const
{
    if (m_projectDirectory)
        return m_projectDirectory;
    if (const std::optional<Project>& project = m_workspace.projectSelection().project())
        return project->folderPath();
    return std::nullopt;
}

void NewSkillSheet::pickProjectDirectory()
{
    if (const std::optional<QString> folder = m_pickDirectory(this)) {
        m_projectDirectory = folder;
        updateState();
    }
}

void NewSkillSheet::create()
{
    if (!m_create->isEnabled())
        return;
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
    m_projectRow->setVisible(scope() == AgentScope::Project);
    m_projectLabel->setVisible(scope() == AgentScope::Project);
    m_projectPath->setText(directory ? *directory : l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択")));
    // A long path shows its end, where the project's own name is.
    m_projectPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colourPath(m_projectPath, directory.has_value());
    m_saveLocation->setText(NewSkillInput::saveLocationText(scope(), directory, l10n));
    m_create->setEnabled(NewSkillInput::canCreate(m_name->text(), scope(), directory.has_value()));
}
