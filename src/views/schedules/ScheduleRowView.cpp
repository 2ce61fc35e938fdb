/*
 * Shows one schedule as a self-painting widget and answers clicks, drags and right clicks on it.
 * setSchedule supplies the copy that the painting and the mouse handlers work from, while
 * selection, live sessions and the agent's colour are asked of the shared state objects at each
 * paint. A press is handed to the gesture helper, which then decides whether a move starts a
 * reordering drag or a release counts as a click that selects the schedule and opens its editor.
 */
#include "ScheduleRowView.h"

#include "RuntimeClock.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "sidebar/ItemReorderDrag.h"
#include "controls/PointingHandCursor.h"
#include "ScheduleContextMenu.h"
#include "ScheduleLook.h"
#include "ScheduleState.h"
#include "sidebar/RowPressDrag.h"
#include "sidebar/SidebarReorderLists.h"
#include "sidebar/SidebarState.h"
#include "controls/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "Catalogues.h"
#include "Navigation.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// These measures equal those in ScheduleRowDelegate.cpp, which paints the same row in a list;
// changing one set alone makes the two differ.
constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 6;
constexpr int kSpacing = 8;
constexpr int kDot = 6;
constexpr int kBarWidth = 3;
constexpr int kBarHeight = 20;
constexpr int kBadgeSide = 16;
constexpr int kSymbolSize = 9;
constexpr qreal kCornerRadius = 6;
constexpr qreal kSelectedOpacity = 0.15;

}  // namespace

ScheduleRowView::ScheduleRowView(ScheduleState& schedules, Catalogues& catalogues, Navigation& navigation,
                                 RuntimeClock& clock, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent),
      m_schedules(schedules),
      m_catalogues(catalogues),
      m_navigation(navigation),
      m_clock(clock),
      m_sidebar(sidebar)
{
    PointingHandCursor::apply(this);
    // The row stretches sideways, but its height stays at the one sizeHint gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScheduleRowView::setSchedule(const AgentSchedule& schedule)
{
    m_schedule = schedule;
    // Only a repaint is needed: the row's size depends on the fonts and not on the schedule.
    update();
}

bool ScheduleRowView::isSelected() const
{
    return m_sidebar.selectedScheduleId() == m_schedule.id;
}

int ScheduleRowView::liveCount() const
{
    return m_schedules.liveSessionCount(m_schedule.id);
}

QColor ScheduleRowView::barColor() const
{
    return ScheduleLook::agentColor(m_catalogues.agents(), m_schedule.agentName);
}

QString ScheduleRowView::disabledBadgeText() const
{
    // paintEvent takes an empty text as the sign to draw no badge and leave its room to the name.
    return m_schedule.isEnabled ? QString()
                                : L10nEnvironment::of(this).text(QStringLiteral("Disabled"), QStringLiteral("無効"));
}

QSize ScheduleRowView::sizeHint() const
{
    const int text = QFontMetrics(UiFont::system(12, QFont::Medium)).height() + 1
        + QFontMetrics(UiFont::system(10)).height();
    // The 200 is just a preferred width. For the height, lines of 16 and 13 make 30, which beats
    // the bar's 20, so the row is 42 high.
    return {200, 2 * kVerticalPadding + std::max(text, kBarHeight)};
}

void ScheduleRowView::paintEvent(QPaintEvent*)
{
    // This call is given the widget and not a painter, so it comes before the painter below is
    // opened: a widget can have one active painter at a time. Coming first also puts the tint
    // beneath the rest.
    if (isSelected())
        RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), kCornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int middle = height() / 2;
    int x = kHorizontalPadding;

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_schedule.isEnabled ? SystemColors::color(SystemColors::Green)
                                          : AppColors::color(AppColors::StatusStopped, this));
    painter.drawEllipse(QRectF(x, middle - kDot / 2.0, kDot, kDot));
    x += kDot + kSpacing;
    painter.setBrush(barColor());
    painter.drawRoundedRect(QRectF(x, middle - kBarHeight / 2.0, kBarWidth, kBarHeight), 1.5, 1.5);
    x += kBarWidth + kSpacing;

    // Right side first, so that the texts know how much room they have.
    int right = width() - kHorizontalPadding;
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const QString disabled = disabledBadgeText();
    if (!disabled.isEmpty()) {
        const QFont font = UiFont::system(9, QFont::Medium);
        const QFontMetrics metrics(font);
        // The badge is built from its right edge: with right at 192 and a text 40 wide it starts
        // at 142 and is 50 wide.
        const QRect badge(right - metrics.horizontalAdvance(disabled) - 10, middle - metrics.height() / 2 - 2,
                          metrics.horizontalAdvance(disabled) + 10, metrics.height() + 4);
        painter.setBrush(FillStyle::color(FillStyle::Tertiary, palette()));
        painter.drawRoundedRect(badge, 3, 3);
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(badge, Qt::AlignCenter, disabled);
        painter.setPen(Qt::NoPen);
        right = badge.left() - kSpacing;
    }
    if (const int live = liveCount(); live > 0) {
        const QRect badge(right - kBadgeSide, middle - kBadgeSide / 2, kBadgeSide, kBadgeSide);
        painter.setBrush(SystemColors::color(SystemColors::Orange));
        painter.drawEllipse(badge);
        painter.setFont(UiFont::system(9, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(live));
        painter.setPen(Qt::NoPen);
        right = badge.left() - kSpacing;
    }

    const QFont nameFont = UiFont::system(12, QFont::Medium);
    const QFont labelFont = UiFont::system(10);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics labelMetrics(labelFont);
    const int top = middle - (nameMetrics.height() + 1 + labelMetrics.height()) / 2;
    // On a narrow row the badges can push right past x, and the floor keeps the width from going
    // negative.
    const int textWidth = std::max(0, right - x);
    const QPixmap symbol = SymbolIcon::tinted(ScheduleLook::kindSymbol(m_schedule.scheduleType.kind), secondary,
                                              kSymbolSize + 2, devicePixelRatioF());
    painter.drawPixmap(x, top + (nameMetrics.height() - (kSymbolSize + 2)) / 2, symbol);
    // The name begins after the 11-pixel symbol and a gap of 4, so it has 15 pixels less than the
    // timetable below.
    const int nameX = x + kSymbolSize + 2 + 4;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(nameX, top, std::max(0, right - nameX), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_schedule.agentName, Qt::ElideRight, std::max(0, right - nameX)));
    painter.setFont(labelFont);
    painter.setPen(secondary);
    painter.drawText(QRect(x, top + nameMetrics.height() + 1, textWidth, labelMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(m_schedule.scheduleType.displayName(), Qt::ElideRight, textWidth));
}

void ScheduleRowView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_gesture.press(*event);
}

void ScheduleRowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.startsDrag(*event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    ItemReorderDrag::exec(this, m_schedule.id, SidebarReorderLists::schedules(m_schedules, m_sidebar), event->pos());
}

void ScheduleRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that became a drag opens nothing: only a click does.
    if (m_gesture.clicks(*this, *event)) {
        m_sidebar.setSelectedScheduleId(m_schedule.id);
        m_navigation.showScheduleEditor(m_schedule);
    }
    QWidget::mouseReleaseEvent(event);
}

void ScheduleRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is shown with popup, which doesn't wait, so it can't live on the stack; it deletes
    // itself on closing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The edit and delete callbacks capture the sidebar state and not this row, and hand it the
    // schedule they are given.
    ScheduleContextMenu::populate(*menu, m_schedule, m_schedules, m_clock, L10nEnvironment::of(this),
                                  {[sidebar = &m_sidebar](const AgentSchedule& schedule) { sidebar->setScheduleToEdit(schedule); },
                                   [sidebar = &m_sidebar](const AgentSchedule& schedule) { sidebar->setScheduleToDelete(schedule); },
                                   true});
    menu->popup(event->globalPos());
}

void ScheduleRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Text and colours are looked up in paintEvent, so a repaint brings in the new language or
    // palette.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        update();
}
