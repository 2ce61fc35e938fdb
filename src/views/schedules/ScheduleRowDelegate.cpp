/*
 * Draws schedule rows directly with a painter, without a widget for each row. The schedule comes
 * from the list model behind the index, the agent's colour from the catalogues and the selection
 * from the sidebar state, and the delegate caches none of it. Painting runs from both edges
 * inwards: dot and colour bar advance x from the left, the badges pull right back, and symbol,
 * name and timetable share the room between.
 */
#include "ScheduleRowDelegate.h"

#include "Catalogues.h"
#include "ScheduleListModel.h"
#include "ScheduleLook.h"
#include "controls/InlineListView.h"
#include "theme/SymbolIcon.h"
#include "language/L10nEnvironment.h"
#include "lists/SidebarState.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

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

// The cast is unchecked, so an index must come straight from a ScheduleListModel: one from a proxy
// model would be misread, and an invalid index has a null model.
const AgentSchedule& scheduleOf(const QModelIndex& index)
{
    return static_cast<const ScheduleListModel*>(index.model())->schedule(index.row());
}

}  // namespace

ScheduleRowDelegate::ScheduleRowDelegate(const Catalogues& catalogues, const SidebarState& sidebar, QObject* parent)
    : QStyledItemDelegate(parent), m_catalogues(catalogues), m_sidebar(sidebar)
{
}

int ScheduleRowDelegate::rowHeight()
{
    // Two lines of text with one pixel between them, or the colour bar if that is taller. Line
    // heights of 15 and 12 give 28, above the bar's 20, so the row is 40 high.
    const int text = QFontMetrics(UiFont::system(12, QFont::Medium)).height() + 1 + QFontMetrics(UiFont::system(10)).height();
    return 2 * kVerticalPadding + std::max(text, kBarHeight);
}

QSize ScheduleRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The gap belongs to the item's size but not to rowHeight; the width is left at 0, and paint
    // takes its width from the rectangle it gets.
    return QSize(0, rowHeight() + InlineListView::kRowGap);
}

bool ScheduleRowDelegate::isSelected(const QModelIndex& index) const
{
    return m_sidebar.selectedScheduleId() == scheduleOf(index).id;
}

QColor ScheduleRowDelegate::barColor(const QModelIndex& index) const
{
    return ScheduleLook::agentColor(m_catalogues.agents(), scheduleOf(index).agentName);
}

QString ScheduleRowDelegate::disabledBadgeText(const QModelIndex& index, const QWidget* view)
{
    return scheduleOf(index).isEnabled ? QString()
                                       : L10nEnvironment::of(view).text(QStringLiteral("Disabled"), QStringLiteral("無効"));
}

void ScheduleRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* view = option.widget;
    const AgentSchedule& schedule = scheduleOf(index);
    const QRect row = InlineListView::drawnRect(option.rect);
    QPainter& p = *painter;
    // The view passes one painter from row to row, so the origin, clip, pen and brush set here
    // must be undone at the end.
    p.save();
    p.translate(row.topLeft());
    p.setClipRect(QRect(QPoint(), row.size()));
    const int width = row.width();
    const int height = row.height();
    if (isSelected(index))
        RoundedFill::paint(p, QRectF(0, 0, width, height), RoundedFill::highlight(*view, kSelectedOpacity), kCornerRadius);
    p.setRenderHint(QPainter::Antialiasing);
    const int middle = height / 2;
    int x = kHorizontalPadding;

    p.setPen(Qt::NoPen);
    p.setBrush(schedule.isEnabled ? SystemColors::color(SystemColors::Green)
                                  : AppColors::color(AppColors::StatusStopped, view));
    p.drawEllipse(QRectF(x, middle - kDot / 2.0, kDot, kDot));
    x += kDot + kSpacing;
    p.setBrush(barColor(index));
    p.drawRoundedRect(QRectF(x, middle - kBarHeight / 2.0, kBarWidth, kBarHeight), 1.5, 1.5);
    // With the constants above, the dot starts at 8, the bar at 22 and the text at 33.
    x += kBarWidth + kSpacing;

    // Right side first, so that the texts know how much room they have.
    int right = width - kHorizontalPadding;
    const QColor secondary = AppColors::color(AppColors::AppSecondary, view);
    const QString disabled = disabledBadgeText(index, view);
    if (!disabled.isEmpty()) {
        const QFont font = UiFont::system(9, QFont::Medium);
        const QFontMetrics metrics(font);
        // The badge adds 5 pixels on each side of the text and 2 above and below, so a text 40
        // wide gets a badge 50 wide.
        const QRect badge(right - metrics.horizontalAdvance(disabled) - 10, middle - metrics.height() / 2 - 2,
                          metrics.horizontalAdvance(disabled) + 10, metrics.height() + 4);
        p.setBrush(FillStyle::color(FillStyle::Tertiary, view->palette()));
        p.drawRoundedRect(badge, 3, 3);
        p.setFont(font);
        p.setPen(secondary);
        p.drawText(badge, Qt::AlignCenter, disabled);
        // The pen goes off again, or the count's circle below would get an outline.
        p.setPen(Qt::NoPen);
        right = badge.left() - kSpacing;
    }
    // At zero there is no badge and right keeps its value; when both badges show, the count sits
    // to the left of the other.
    if (const int live = index.data(ScheduleListModel::LiveSessionCountRole).toInt(); live > 0) {
        const QRect badge(right - kBadgeSide, middle - kBadgeSide / 2, kBadgeSide, kBadgeSide);
        p.setBrush(SystemColors::color(SystemColors::Orange));
        p.drawEllipse(badge);
        p.setFont(UiFont::system(9, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QString::number(live));
        p.setPen(Qt::NoPen);
        right = badge.left() - kSpacing;
    }

    const QFont nameFont = UiFont::system(12, QFont::Medium);
    const QFont labelFont = UiFont::system(10);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics labelMetrics(labelFont);
    // Both lines are centred as one block: at a height of 40 with lines of 15 and 12, top is 20 -
    // 14 = 6.
    const int top = middle - (nameMetrics.height() + 1 + labelMetrics.height()) / 2;
    const int textWidth = std::max(0, right - x);
    const QPixmap symbol = SymbolIcon::tinted(ScheduleLook::kindSymbol(schedule.scheduleType.kind), secondary,
                                              kSymbolSize + 2, view->devicePixelRatioF());
    p.drawPixmap(x, top + (nameMetrics.height() - (kSymbolSize + 2)) / 2, symbol);
    const int nameX = x + kSymbolSize + 2 + 4;
    p.setFont(nameFont);
    p.setPen(view->palette().color(QPalette::WindowText));
    p.drawText(QRect(nameX, top, std::max(0, right - nameX), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(schedule.agentName, Qt::ElideRight, std::max(0, right - nameX)));
    p.setFont(labelFont);
    p.setPen(secondary);
    p.drawText(QRect(x, top + nameMetrics.height() + 1, textWidth, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               labelMetrics.elidedText(schedule.scheduleType.displayName(), Qt::ElideRight, textWidth));
    p.restore();
}
