/*
 * Draws a list row straight onto the view's painter from what the model's roles return, with no
 * widget per row and nothing cached. paint() lays out the dot and the symbol from the left, takes
 * the "Disabled" badge off the right, and gives what is left between them to the two text lines.
 * rowHeight() and paint() have to agree on fonts and insets, because the height reported to the
 * view adds up the same lines that paint() then centres.
 */
#include "CloudTriggerRowDelegate.h"

#include "CloudTriggerListModel.h"
#include "controls/InlineListView.h"
#include "theme/SymbolIcon.h"
#include "language/L10nEnvironment.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"
#include "theme/UiFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// In logical pixels. The text column starts at 8 + 6 + 8 + 14 + 8 = 44: inset, dot, gap, symbol
// frame, gap.
constexpr int kHorizontalInset = 8;
constexpr int kVerticalInset = 6;
constexpr int kSpacing = 8;
constexpr int kDot = 6;
constexpr int kSymbolFrame = 14;
constexpr int kSymbolSize = 10;

QColor cloudBlue()
{
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.7);
    return blue;
}

// A small rounded badge of `text` with its left edge at `left`, centred on `centreY`; its width.
int drawBadge(QPainter& painter, const QString& text, int left, int centreY, int horizontalPadding, int verticalPadding,
              const QPalette& palette, const QColor& textColour)
{
    // The font has to match the one in badgeWidth(), or the space reserved by the caller differs
    // from the box drawn here. The painter keeps this font and pen afterwards, so paint() sets its
    // own before each text line.
    const QFont font = UiFont::system(9, QFont::Medium);
    const QFontMetrics metrics(font);
    const QRect box(left, centreY - (metrics.height() + 2 * verticalPadding) / 2,
                    metrics.horizontalAdvance(text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    painter.fillPath(shape, FillStyle::color(FillStyle::Tertiary, palette));
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(box, Qt::AlignCenter, text);
    return box.width();
}

int badgeWidth(const QString& text, int horizontalPadding)
{
    return QFontMetrics(UiFont::system(9, QFont::Medium)).horizontalAdvance(text) + 2 * horizontalPadding;
}

}  // namespace

// isSelected is called on every paint without a check, so it has to hold a callable; an empty
// std::function would throw.
CloudTriggerRowDelegate::CloudTriggerRowDelegate(std::function<bool(const QModelIndex&)> isSelected, QObject* parent)
    : QStyledItemDelegate(parent), m_isSelected(std::move(isSelected))
{
}

int CloudTriggerRowDelegate::rowHeight()
{
    return QFontMetrics(UiFont::system(12, QFont::Medium)).height() + 1 + QFontMetrics(UiFont::system(10)).height()
        + 2 * kVerticalInset;
}

QSize CloudTriggerRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(0, rowHeight() + InlineListView::kRowGap);
}

std::optional<QString> CloudTriggerRowDelegate::disabledText(bool enabled, const QWidget* view)
{
    if (enabled)
        return std::nullopt;
    return L10nEnvironment::of(view).text(QStringLiteral("Disabled"), QStringLiteral("無効"));
}

void CloudTriggerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* view = option.widget;
    const QRect row = InlineListView::drawnRect(option.rect);
    QPainter& p = *painter;
    // The painter belongs to the view, so the shift, clip, font and pen set here are undone by
    // restore() at the end. After the shift, coordinates count from the row's own corner.
    p.save();
    p.translate(row.topLeft());
    p.setClipRect(QRect(QPoint(), row.size()));
    p.setRenderHint(QPainter::Antialiasing);
    const int width = row.width();
    const int height = row.height();
    if (m_isSelected(index))
        RoundedFill::paint(p, QRectF(0, 0, width, height), RoundedFill::highlight(*view, 0.15), 6);

    const bool enabled = index.data(CloudTriggerListModel::EnabledRole).toBool();
    const QPalette& colours = view->palette();
    const QColor secondary = AppColors::color(AppColors::AppSecondary, view);
    const int centreY = height / 2;
    int x = kHorizontalInset;

    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(52, 199, 89) : AppColors::color(AppColors::StatusStopped, view));
    p.drawEllipse(QRectF(x, centreY - kDot / 2.0, kDot, kDot));
    x += kDot + kSpacing;

    p.drawPixmap(x + (kSymbolFrame - kSymbolSize) / 2, centreY - kSymbolSize / 2,
                 SymbolIcon::tinted(QStringLiteral("cloud.fill"), cloudBlue(), kSymbolSize, view->devicePixelRatioF()));
    x += kSymbolFrame + kSpacing;

    // In a row 300 wide, right starts at 292; a badge of 50 moves it to 292 - 58 = 234, and with x
    // at 44 the text gets 190.
    int right = width - kHorizontalInset;
    if (const std::optional<QString> disabled = disabledText(enabled, view)) {
        const int badge = badgeWidth(*disabled, 5);
        drawBadge(p, *disabled, right - badge, centreY, 5, 2, colours, secondary);
        right -= badge + kSpacing;
    }
    const int textWidth = std::max(0, right - x);

    const QFont nameFont = UiFont::system(12, QFont::Medium);
    const QFontMetrics nameMetrics(nameFont);
    const QFont scheduleFont = UiFont::system(10);
    const QFontMetrics scheduleMetrics(scheduleFont);
    const int top = (height - nameMetrics.height() - 1 - scheduleMetrics.height()) / 2;

    p.setFont(nameFont);
    p.setPen(colours.color(QPalette::WindowText));
    p.drawText(QRect(x, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));

    const QVariant badgeValue = index.data(CloudTriggerListModel::BadgeTextRole);
    // An invalid value means no badge; a valid but empty text still draws one, as bare padding.
    const std::optional<QString> badge = badgeValue.isValid() ? std::optional<QString>(badgeValue.toString()) : std::nullopt;
    // The badge's room is taken off before the schedule is elided. With 190 for the text and a
    // badge of 30, the schedule gets at most 156, so the badge behind it still ends inside the
    // column.
    const int badgeSpace = badge ? badgeWidth(*badge, 4) + 4 : 0;
    const int lineTop = top + nameMetrics.height() + 1;
    const QString schedule = scheduleMetrics.elidedText(index.data(CloudTriggerListModel::ScheduleTextRole).toString(),
                                                        Qt::ElideRight, std::max(0, textWidth - badgeSpace));
    p.setFont(scheduleFont);
    p.setPen(secondary);
    p.drawText(QRect(x, lineTop, textWidth, scheduleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, schedule);
    if (badge) {
        drawBadge(p, *badge, x + scheduleMetrics.horizontalAdvance(schedule) + 4, lineTop + scheduleMetrics.height() / 2,
                  4, 1, colours, secondary);
    }
    p.restore();
}
