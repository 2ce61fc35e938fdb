/*
 * Shows one agent as a compact row and turns mouse gestures on it into calls on the application
 * state. setAgent stores a copy of the agent, and render fills the child widgets from that copy
 * plus live session data, so a session change needs only render while a changed agent needs
 * setAgent. The selection is not stored: it is compared by id at each paint. A left press opens
 * the editor and arms a drag through m_pressPosition, which a far enough move consumes and a
 * release clears.
 */
#include "AgentRowView.h"

#include "AgentColorBar.h"
#include "AgentContextMenu.h"
#include "AppState.h"
#include "PanesState.h"
#include "CommandKeys.h"
#include "ElidedLabel.h"
#include "FolderTag.h"
#include "ItemReorderDrag.h"
#include "L10nEnvironment.h"
#include "PointingHandCursor.h"
#include "SessionStatusIcon.h"
#include "SidebarReorderLists.h"
#include "SidebarView.h"
#include "TextColor.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kStatusIconSize = 12;
constexpr int kBadgeSide = 16;
constexpr qreal kCornerRadius = 6;
constexpr qreal kSelectedOpacity = 0.15;

}  // namespace

// Builds the parts without agent data; setAgent has to run before they show an agent. The text
// column alone gets a stretch, so the name and the second line take the leftover width.
AgentRowView::AgentRowView(AppState& state, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_state(state), m_sidebar(sidebar)
{
    PointingHandCursor::apply(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);

    m_statusIcon = new SessionStatusIcon(kStatusIconSize, this);
    row->addWidget(m_statusIcon, 0, Qt::AlignVCenter);
    m_colorBar = new AgentColorBar(this);
    m_colorBar->setFixedHeight(20);
    row->addWidget(m_colorBar, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_nameLabel = new ElidedLabel(this);
    m_nameLabel->setFont(UiFont::system(12, QFont::Medium));
    column->addWidget(m_nameLabel);
    m_secondLine = new ElidedLabel(this);
    column->addWidget(m_secondLine);
    row->addLayout(column, 1);

    m_countBadge = new QLabel(this);
    m_countBadge->setFixedSize(kBadgeSide, kBadgeSide);
    m_countBadge->setAlignment(Qt::AlignCenter);
    m_countBadge->setFont(UiFont::system(9, QFont::Bold));
    row->addWidget(m_countBadge, 0, Qt::AlignVCenter);
    m_folderTag = new FolderTag(this);
    row->addWidget(m_folderTag, 0, Qt::AlignVCenter);
}

void AgentRowView::setAgent(const Agent& agent)
{
    m_agent = agent;
    render();
}

bool AgentRowView::isSelected() const
{
    return m_state.panes().selectedAgentId() == m_agent.id;
}

void AgentRowView::render()
{
    const L10n l10n = L10nEnvironment::of(this);
    const AgentProcessStatus status = m_state.bestStatus(m_agent.id);
    m_statusIcon->setStatus(status);
    m_colorBar->setColor(SystemColors::agent(m_agent.color));
    m_nameLabel->setText(m_agent.name);

    const bool isLive = status.statusCase() != AgentProcessStatus::Case::Stopped;
    if (isLive) {
        m_secondLine->setFont(UiFont::system(9));
        m_secondLine->setText(SidebarView::statusText(status, l10n));
        m_secondLine->setTextColor(AppColors::color(SessionStatusIcon::colorName(status), this));
    } else {
        m_secondLine->setFont(UiFont::system(10));
        m_secondLine->setText(m_agent.description);
        m_secondLine->setTextColor(AppColors::color(AppColors::AppSecondary, this));
    }
    // A stopped agent without a description has nothing for the second line, so the name stands
    // alone; a live one keeps the line for its status.
    m_secondLine->setVisible(isLive || !m_agent.description.isEmpty());

    const int tabs = m_state.sessionCount(m_agent.id);
    m_countBadge->setVisible(tabs > 0);
    m_countBadge->setText(QString::number(tabs));
    // Half the side as radius makes the 16 pixel square a circle: 16 / 2 = 8. The sheet holds the
    // highlight colour as a fixed value, so it is written again on each render to follow the
    // palette.
    m_countBadge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: %2px; }")
                                    .arg(palette().color(QPalette::Highlight).name())
                                    .arg(kBadgeSide / 2));

    const QString folder = m_agent.effectiveDirectory();
    m_folderTag->setVisible(!folder.isEmpty());
    m_folderTag->setText(QLatin1Char('/') + QFileInfo(folder).fileName());
    TextColor::apply(m_folderTag, AppColors::color(AppColors::AppSecondary, this));
    setToolTip(folder);
    update();
}

void AgentRowView::paintEvent(QPaintEvent*)
{
    if (isSelected())
        RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), kCornerRadius);
}

void AgentRowView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPosition = event->pos();
    m_state.showAgentEditor(m_agent);
}

void AgentRowView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and 5
    // down counts as 11 and starts the drag, while 5 and 4 make 9 and do not.
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag begins, so that later moves of the same press cannot start a second
    // one.
    m_pressPosition.reset();
    ItemReorderDrag::exec(this, m_agent.id, SidebarReorderLists::agents(m_state, m_sidebar), event->pos());
}

void AgentRowView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressPosition.reset();
    QWidget::mouseReleaseEvent(event);
}

void AgentRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the pair has opened the editor already.
    const Agent agent = m_agent;
    // The agent and the state are taken into locals, so nothing after startAgent reads a member
    // and the row may go away during that call.
    AppState& state = m_state;
    state.startAgent(agent);
    if (state.sidebarTab() != SidebarTab::Sessions)
        state.setSidebarTab(SidebarTab::Sessions);
}

void AgentRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // Shown without a nested event loop: the row may be rebuilt while the menu is open.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AgentContextMenu::populate(*menu, m_agent, m_state, m_sidebar, L10nEnvironment::of(this), CommandKeys::of(this),
                               AgentContextMenu::folderDialog(window()));
    menu->popup(event->globalPos());
}

void AgentRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // render stores finished texts and colours in the children, so both have to be worked out
    // again when the language or the palette changes.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        render();
}
