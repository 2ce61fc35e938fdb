/*
 * Draws one skill as a row and turns mouse input into selection, reordering or a context menu. A
 * left press stores its position in m_pressPosition; the moves that follow either start a drag,
 * which clears it, or leave it for the release to count as a click. The row keeps its own copy of
 * the skill, replaced through setSkill, but asks the panes' state at paint time whether it is
 * selected, so a selection change needs a repaint from outside.
 */
#include "SkillRowView.h"

#include "AppCommands.h"
#include "AppState.h"
#include "PanesState.h"
#include "CommandKeys.h"
#include "ElidedLabel.h"
#include "FileManagerReveal.h"
#include "ItemReorderDrag.h"
#include "ItemReorderDropDelegate.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "SidebarReorderLists.h"
#include "SkillCatalog.h"
#include "SkillConfigService.h"
#include "SymbolIcon.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kSelectedOpacity = 0.15;
constexpr qreal kCornerRadius = 6;

}  // namespace

SkillRowView::SkillRowView(AppState& state, SidebarState& sidebar, const Skill& skill, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar), m_skill(skill)
{
    setObjectName(QStringLiteral("skillRow"));
    PointingHandCursor::apply(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = new ElidedLabel(this);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    texts->addWidget(m_name);
    m_description = new ElidedLabel(this);
    m_description->setFont(UiFont::system(10));
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    // The name and description labels must exist by now, as setSkill writes to both.
    setSkill(skill);

    // The drop target is installed once with this id and setSkill does not renew it, so a row
    // should only be given newer data of the same skill.
    ItemReorderDropDelegate::install(this, skill.id, SidebarReorderLists::skills(state, sidebar));
    applyColours();
}

void SkillRowView::setSkill(const Skill& skill)
{
    m_skill = skill;
    m_name->setText(skill.name);
    m_description->setText(skill.description);
    // A hidden label takes no room in the layout, so a skill without a description shows its name
    // alone, centred against the icon.
    m_description->setVisible(!skill.description.isEmpty());
}

bool SkillRowView::isSelected() const
{
    return m_state.panes().selectedSkillId() == m_skill.id;
}

void SkillRowView::applyColours()
{
    // The tint is baked into the pixmap, so a palette change has to render it again; the device
    // pixel ratio keeps it sharp on high-density screens.
    m_icon->setPixmap(SymbolIcon::tinted(QStringLiteral("book.closed.fill"), SystemColors::color(SystemColors::Purple),
                                         10, devicePixelRatioF()));
    m_description->setTextColor(AppColors::color(AppColors::AppSecondary, this));
}

void SkillRowView::paintEvent(QPaintEvent*)
{
    // Child widgets paint after their parent, so the highlight lies beneath the icon and the
    // texts.
    if (isSelected())
        RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), kCornerRadius);
}

void SkillRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->pos();
    QWidget::mousePressEvent(event);
}

void SkillRowView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of the horizontal and vertical moves: with a start distance of 10,
    // moving 6 right and 3 down gives 9 and is still a click, while 6 and 4 starts the drag.
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag runs, so that neither a later move starts a second drag nor a
    // release selects the skill.
    m_pressPosition.reset();
    ItemReorderDrag::exec(this, m_skill.id, SidebarReorderLists::skills(m_state, m_sidebar), event->pos());
}

void SkillRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the reset below, which forgets the press. A release outside the row does
    // not select, so a press can be abandoned by moving off it.
    const bool clicked = m_pressPosition && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressPosition.reset();
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        m_state.selectSkill(m_skill);
}

QMenu* SkillRowView::buildContextMenu()
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    // The actions capture this copy, so they act on the skill the menu was opened for even if
    // setSkill replaces m_skill meanwhile.
    const Skill skill = m_skill;
    AppState& state = m_state;

    // The key only names the window's Duplicate command; the item itself binds none.
    const AppCommands* commands = CommandKeys::of(this);
    QMenu* duplicate = menu->addMenu(CommandKeys::menuText(
        l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")), commands ? commands->duplicateAction() : nullptr));
    duplicate->addAction(l10n.text(QStringLiteral("User (Global)"), QStringLiteral("ユーザー（グローバル）")), this,
                         [&state, skill] {
                             state.skillCatalog().duplicateSkill(skill, SkillConfigService::userClaudeSkillsFolder());
                         });
    if (const std::optional<Project>& project = state.projectSelection().project()) {
        // Fixed while the menu is built, so a later change of project does not redirect the copy.
        // A project at /work/app gives /work/app/.claude/skills.
        const QString folder = project->folderPath() + QStringLiteral("/.claude/skills");
        duplicate->addAction(QStringLiteral("Project (%1)").arg(project->name), this,
                             [&state, skill, folder] { state.skillCatalog().duplicateSkill(skill, folder); });
    }
    duplicate->addAction(QStringLiteral("Other Project..."), this, &SkillRowView::duplicateIntoOtherProject);
    menu->addSeparator();
    // A skill without a file path has no folder to reveal, so the item and its separator are left
    // out.
    if (!skill.filePath.isEmpty()) {
        menu->addAction(l10n.text(QStringLiteral("Show in Files"), QStringLiteral("ファイルで表示")), this,
                        [folder = skill.folderPath()] { FileManagerReveal::reveal(folder); });
        menu->addSeparator();
    }
    menu->addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), this,
                    [this, skill] { emit deleteRequested(skill); });
    return menu;
}

void SkillRowView::duplicateIntoOtherProject()
{
    const QString folder = QFileDialog::getExistingDirectory(
        window(), QStringLiteral("Select project directory to duplicate skill into"));
    // The dialog returns an empty string when it is cancelled, and then nothing is copied.
    if (!folder.isEmpty())
        m_state.skillCatalog().duplicateSkill(m_skill, folder + QStringLiteral("/.claude/skills"));
}

void SkillRowView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = buildContextMenu();
    // popup() returns at once, so the menu has to outlive this method; it deletes itself when
    // closed, or goes with the row, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SkillRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
