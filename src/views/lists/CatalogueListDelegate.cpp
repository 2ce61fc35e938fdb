/*
 * Measures, paints and hit-tests the rows of a catalogue list. Each row is a content box with gaps
 * above and below: height() adds the gaps, contentRect() takes them off again, and everything else
 * is placed inside that box. contentHeight() and paintRow() hold the same layout twice, once as
 * sums and once as drawing, so a change to a margin, font or line in one needs its match in the
 * other. The buttons of a header are only painted, and buttonAt() finds them again through the
 * same buttonRect() that placed them. paint() serves the view, while render() makes a picture of a
 * single row.
 */
#include "lists/CatalogueListDelegate.h"

#include "lists/AddIconButton.h"
#include "lists/CatalogueListModel.h"
#include "lists/FolderTag.h"
#include "lists/ReloadButton.h"
#include "controls/SessionStatusIcon.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kSideMargin = 12;
constexpr int kRowPaddingX = 8;
constexpr int kRowPaddingY = 6;
// Header and buttons share one side length, so a button fills the header's height exactly.
constexpr int kHeaderHeight = ReloadButton::side;
constexpr int kButtonSide = ReloadButton::side;
constexpr int kStatusIconSize = 12;
// Also the least inner height of an agent row, which keeps the bar inside the row.
constexpr int kBarHeight = 20;
constexpr int kBadgeSide = 16;
constexpr int kSymbolSize = 10;
constexpr qreal kCornerRadius = 6;
constexpr qreal kSelectedOpacity = 0.15;

// The tint under a selected row.
QColor selectionTint(const QPalette& palette)
{
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlphaF(kSelectedOpacity);
    return tint;
}

// The skill symbol's purple, deepened where it would not stand out from the sidebar or from the
// selection's tint.
QColor skillPurple(const QPalette& palette)
{
    return AppColors::readable(SystemColors::color(SystemColors::Purple), palette, ColorContrast::kIcon,
                               {selectionTint(palette)});
}
constexpr qreal kWarningTintOpacity = 0.08;

using Kind = CatalogueListRow::Kind;
using Button = CatalogueListRow::Button;

// The fonts, made once: rows are painted many times.
struct Fonts {
    QFont header = UiFont::system(10, QFont::Medium);
    QFont placeholder = UiFont::system(11);
    QFont name = UiFont::system(12, QFont::Medium);
    QFont detail = UiFont::system(10);
    QFont status = UiFont::system(9);
    QFont badge = UiFont::system(9, QFont::Bold);
};

// The fonts are made at the first call, not at program start, and stay the same from then on.
const Fonts& fonts()
{
    static const Fonts made;
    return made;
}

bool isLive(const CatalogueListRow& row)
{
    return row.status.statusCase() != AgentProcessStatus::Case::Stopped;
}

// A live agent's second line uses the smaller status font. Measuring and painting both ask here,
// so that the reserved height fits the font drawn.
const QFont& detailFont(const CatalogueListRow& row)
{
    return row.kind == Kind::Agent && isLive(row) ? fonts().status : fonts().detail;
}

int lineHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

// The message of a relation warning, wrapped into at most two lines at `width`, the last one cut.
QStringList wrappedLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // When text is left over after the second line, that line is made anew from everything
        // that remains and cut with an ellipsis. The plain wrapped line would end at a word with
        // no sign that more follows. Line breaks in the rest become spaces.
        if (lines.size() == 2 && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

// The width left for a warning's text beside its symbol. A row 240 wide gives 240 - 24 - 16 - 10 -
// 6 = 184, the same as paintRow() gets from its rectangles. If the two differed, the text could
// wrap into more lines than the row has room for. The lower bound of 1 keeps the width positive in
// a very narrow view.
int warningMessageWidth(int rowWidth)
{
    return qMax(1, rowWidth - 2 * kSideMargin - 2 * kRowPaddingX - kSymbolSize - 6);
}

// The height without the gaps. Only a relation warning depends on `width`, since its text wraps;
// other texts are cut to one line.
int contentHeight(const CatalogueListRow& row, int width)
{
    switch (row.kind) {
    case Kind::GroupHeader:
    case Kind::WarningHeader:
        return kHeaderHeight;
    case Kind::Placeholder:
        // The 8 are the 4 pixels above and below that paintRow() leaves around the text.
        return lineHeight(fonts().placeholder) + 8;
    case Kind::Agent: {
        int texts = lineHeight(fonts().name);
        if (!row.detail.isEmpty())
            texts += 1 + lineHeight(detailFont(row));
        // With a name line of 15 and a detail line of 12 the texts take 15 + 1 + 12 = 28, so the
        // row is 40 high. With the name alone the bar's 20 wins and it is 32.
        return 2 * kRowPaddingY + qMax(texts, kBarHeight);
    }
    case Kind::Skill: {
        int texts = lineHeight(fonts().name);
        if (!row.detail.isEmpty())
            texts += 1 + lineHeight(fonts().detail);
        return 2 * kRowPaddingY + texts;
    }
    case Kind::ParseError: {
        // The detail line is counted even when it is empty, because the reason is drawn below its
        // place in any case.
        int texts = lineHeight(fonts().name) + 1 + lineHeight(fonts().detail);
        if (!row.reason.isEmpty())
            texts += 1 + lineHeight(fonts().detail);
        return 2 * kRowPaddingY + texts;
    }
    case Kind::RelationWarning: {
        const int lines = int(wrappedLines(row.detail, fonts().detail, warningMessageWidth(width)).size());
        // Room for one line is kept even if wrapping gives none. Line spacing is used here, as
        // paintRow() steps from line to line by it.
        return 2 * kRowPaddingY + qMax(1, lines) * QFontMetrics(fonts().detail).lineSpacing();
    }
    }
    return 0;
}

// Draws a single line and cuts it with an ellipsis at the rectangle's width. The painter keeps the
// font and pen set here.
void drawText(QPainter& painter, const QRect& rect, const QFont& font, const QColor& colour, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, int(alignment), QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

void fillRounded(QPainter& painter, const QRectF& rect, const QColor& colour, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

// Lays out the title line and the line under it from `top`, in the space left of `right`.
void drawTwoLines(QPainter& painter, const CatalogueListRow& row, int left, int right, int top, const QColor& detailColour,
                  const QFont& detailFont, const QColor& titleColour)
{
    const int nameHeight = lineHeight(fonts().name);
    drawText(painter, QRect(left, top, right - left, nameHeight), fonts().name, titleColour, row.title);
    if (!row.detail.isEmpty())
        drawText(painter, QRect(left, top + nameHeight + 1, right - left, lineHeight(detailFont)), detailFont,
                 detailColour, row.detail);
}

}  // namespace

// The function is asked at each paint, so a running agent's icon shows the opacity of that moment.
// It may be empty, in which case paint() uses full opacity.
CatalogueListDelegate::CatalogueListDelegate(std::function<qreal()> pulseOpacity, QObject* parent)
    : QStyledItemDelegate(parent), m_pulseOpacity(std::move(pulseOpacity))
{
}

int CatalogueListDelegate::height(const CatalogueListRow& row, int width)
{
    return row.gapAbove + contentHeight(row, width) + row.gapBelow;
}

QSize CatalogueListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast is unchecked: the view has to use a CatalogueListModel directly, with no proxy
    // model in between.
    const auto* model = static_cast<const CatalogueListModel*>(index.model());
    // The view asks before it has placed the row: the width is the viewport's.
    const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return QSize(width, height(model->row(index.row()), width));
}

QRect CatalogueListDelegate::contentRect(const CatalogueListRow& row, const QRect& rowRect)
{
    return rowRect.adjusted(kSideMargin, row.gapAbove, -kSideMargin, -row.gapBelow);
}

// The icon's place in an agent row: centred in height and 12 + 8 = 20 from the row's left edge.
// paintRow() draws the icon at this same spot.
QRect CatalogueListDelegate::statusIconRect(const CatalogueListRow& row, const QRect& rowRect)
{
    const QRect inner =
        contentRect(row, rowRect).adjusted(kRowPaddingX, kRowPaddingY, -kRowPaddingX, -kRowPaddingY);
    return QRect(inner.left(), inner.center().y() - kStatusIconSize / 2, kStatusIconSize, kStatusIconSize);
}

// Buttons stand side by side against the right edge in the order of row.buttons. Of two, the first
// starts two sides from the edge and the last one side from it. For a row that is no group header,
// or a button it does not have, the result is an empty rectangle.
QRect CatalogueListDelegate::buttonRect(const CatalogueListRow& row, const QRect& rowRect, Button button)
{
    const int position = int(row.buttons.indexOf(button));
    if (row.kind != Kind::GroupHeader || position < 0)
        return {};
    const QRect content = contentRect(row, rowRect);
    // QRect::right() is the last pixel inside, so the 1 added below gives the true edge.
    const int fromRight = int(row.buttons.size()) - position;
    return QRect(content.right() + 1 - fromRight * kButtonSide, content.top(), kButtonSide, kButtonSide);
}

std::optional<Button> CatalogueListDelegate::buttonAt(const CatalogueListRow& row, const QRect& rowRect,
                                                      const QPoint& position)
{
    for (const Button button : row.buttons) {
        // An empty rectangle contains no point, so rows of other kinds find no button here.
        if (buttonRect(row, rowRect, button).contains(position))
            return button;
    }
    return std::nullopt;
}

void CatalogueListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const CatalogueListModel*>(index.model());
    // paintRow() leaves its own pen, brush, font and render hint behind, so the view's painter
    // state is kept around it.
    painter->save();
    paintRow(*painter, model->row(index.row()), option.rect, option.widget, m_pulseOpacity ? m_pulseOpacity() : 1.0);
    painter->restore();
}

// Paints one row into a transparent picture of its content box, without side margins and gaps. The
// pulse is held at full opacity.
QPixmap CatalogueListDelegate::render(const CatalogueListRow& row, const QWidget* view, int width)
{
    const qreal ratio = view->devicePixelRatioF();
    const QRect rowRect(0, 0, width, height(row, width));
    const QRect content = contentRect(row, rowRect);
    // The pixmap is made in device pixels: at a ratio of 2, a row 240 wide has a content box of
    // 216 and a pixmap 432 wide.
    QPixmap pixmap(content.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Moves the content box's corner to the pixmap's origin, so paintRow() can work with the
    // coordinates of a whole row.
    painter.translate(-content.topLeft());
    paintRow(painter, row, rowRect, view, 1.0);
    return pixmap;
}

// Draws a row of any kind for both paint() and render(). Colours, palette and pixel ratio come
// from `view`, so it must not be null. The caller has to restore the painter if it needs the old
// state.
void CatalogueListDelegate::paintRow(QPainter& painter, const CatalogueListRow& row, const QRect& rowRect,
                                     const QWidget* view, qreal pulseOpacity)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = contentRect(row, rowRect);
    const QPalette& palette = view->palette();
    const qreal ratio = view->devicePixelRatioF();
    const QColor secondary = AppColors::color(AppColors::AppSecondary, view);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, view);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor surface = AppColors::themedSurface(palette);

    switch (row.kind) {
    case Kind::GroupHeader: {
        const int buttonsWidth = int(row.buttons.size()) * kButtonSide;
        // The title ends before the buttons, so a long one is cut instead of running under them.
        drawText(painter, content.adjusted(2, 0, -2 - buttonsWidth, 0), fonts().header, secondary, row.shownTitle());
        for (const Button button : row.buttons) {
            const QRect face = buttonRect(row, rowRect, button);
            switch (button) {
            case Button::Reload:
                ReloadButton::paintFace(painter, face, view);
                break;
            case Button::Add:
                // The face is drawn as not pressed, whatever the mouse does.
                AddIconButton::paintFace(painter, QRectF(face), view, false);
                break;
            case Button::UsageStats:
                // Half of the symbol's size is taken off to centre it in the button.
                painter.drawPixmap(face.center() - QPoint(5, 5),
                                   SymbolIcon::tinted(QStringLiteral("chart.bar.xaxis"), secondary, kSymbolSize, ratio));
                break;
            }
        }
        break;
    }
    case Kind::WarningHeader: {
        const QColor orange = ColorContrast::readable(SystemColors::color(SystemColors::Orange), surface,
                                                      ColorContrast::kText);
        drawText(painter, content.adjusted(2, 0, -2, 0), fonts().header, orange, row.shownTitle());
        break;
    }
    case Kind::Placeholder:
        drawText(painter, content.adjusted(2, 4, -2, -4), fonts().placeholder, tertiary, row.title);
        break;
    case Kind::Agent: {
        if (row.selected)
            fillRounded(painter, content, selectionTint(palette), kCornerRadius);
        const QRect inner = content.adjusted(kRowPaddingX, kRowPaddingY, -kRowPaddingX, -kRowPaddingY);
        int left = inner.left();
        const int middle = inner.center().y();
        // Only a running agent's icon pulses; in other states the opacity is fixed at 1.
        SessionStatusIcon::paint(painter, statusIconRect(row, rowRect).topLeft(), row.status, kStatusIconSize,
                                 row.status.statusCase() == AgentProcessStatus::Case::Running ? pulseOpacity : 1.0,
                                 *view);
        left += kStatusIconSize + 8;
        fillRounded(painter, QRectF(left, middle - kBarHeight / 2, 3, kBarHeight), row.barColour, 1.5);
        left += 3 + 8;

        // `right` moves left as the tag and the badge take their room, and the texts get what
        // remains. From 200, a tag 40 wide starts at 160, the badge then spans 136 to 152, and the
        // texts end at 128. Without a tag the badge moves to the edge.
        int right = inner.right() + 1;
        if (!row.folderTag.isEmpty()) {
            const QSize size = FolderTag::measure(row.folderTag);
            const QRect tag(QPoint(right - size.width(), middle - size.height() / 2), size);
            FolderTag::paint(painter, tag, row.folderTag, secondary, palette);
            right = tag.left() - 8;
        }
        if (row.tabCount > 0) {
            const QRect badge(right - kBadgeSide, middle - kBadgeSide / 2, kBadgeSide, kBadgeSide);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.color(QPalette::Highlight));
            painter.drawEllipse(badge);
            drawText(painter, badge, fonts().badge, Qt::white, QString::number(row.tabCount), Qt::AlignCenter);
            right = badge.left() - 8;
        }
        const QColor detailColour =
            isLive(row) ? AppColors::color(SessionStatusIcon::colorName(row.status), view) : secondary;
        const int textsHeight =
            lineHeight(fonts().name) + (row.detail.isEmpty() ? 0 : 1 + lineHeight(detailFont(row)));
        // The text block is centred on the bar, so a name without a detail stands in the middle.
        drawTwoLines(painter, row, left, right, middle - textsHeight / 2, detailColour, detailFont(row), text);
        break;
    }
    case Kind::Skill: {
        if (row.selected)
            fillRounded(painter, content, selectionTint(palette), kCornerRadius);
        const QRect inner = content.adjusted(kRowPaddingX, kRowPaddingY, -kRowPaddingX, -kRowPaddingY);
        painter.drawPixmap(inner.left(), inner.center().y() - kSymbolSize / 2,
                           SymbolIcon::tinted(QStringLiteral("book.closed.fill"), skillPurple(palette), kSymbolSize,
                                              ratio));
        // Texts start at the top here, as the row's height is made from exactly these lines.
        drawTwoLines(painter, row, inner.left() + kSymbolSize + 8, inner.right() + 1, inner.top(), secondary,
                     fonts().detail, text);
        break;
    }
    case Kind::ParseError:
    // Both kinds share the tinted box and the symbol, each coloured from row.colour. The symbol's
    // colour is adjusted to be readable on the surface, the faint tint is not.
    case Kind::RelationWarning: {
        QColor tint = SystemColors::color(row.colour);
        tint.setAlphaF(kWarningTintOpacity);
        fillRounded(painter, content, tint, kCornerRadius);
        const QRect inner = content.adjusted(kRowPaddingX, kRowPaddingY, -kRowPaddingX, -kRowPaddingY);
        const QColor accent =
            ColorContrast::readable(SystemColors::color(row.colour), surface, ColorContrast::kIcon);
        painter.drawPixmap(inner.left(), inner.center().y() - kSymbolSize / 2,
                           SymbolIcon::tinted(row.symbol, accent, kSymbolSize, ratio));
        const int left = inner.left() + kSymbolSize + 6;
        if (row.kind == Kind::ParseError) {
            drawTwoLines(painter, row, left, inner.right() + 1, inner.top(), secondary, fonts().detail, text);
            if (!row.reason.isEmpty()) {
                // Below the title and the detail, each followed by a gap of one pixel, as
                // contentHeight() counts them.
                const int top = inner.top() + lineHeight(fonts().name) + 1 + lineHeight(fonts().detail) + 1;
                drawText(painter, QRect(left, top, inner.right() + 1 - left, lineHeight(fonts().detail)),
                         fonts().detail, secondary, row.reason);
            }
        } else {
            const int lineSpacing = QFontMetrics(fonts().detail).lineSpacing();
            int top = inner.top();
            // The text is wrapped again at the width used for measuring, which gives the same
            // lines the height was made for.
            for (const QString& line : wrappedLines(row.detail, fonts().detail, inner.right() + 1 - left)) {
                drawText(painter, QRect(left, top, inner.right() + 1 - left, lineSpacing), fonts().detail, secondary,
                         line);
                top += lineSpacing;
            }
        }
        break;
    }
    }
}
