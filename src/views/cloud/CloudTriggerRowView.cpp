/*
 * Shows one trigger as a widget of its own, working from a private copy of it. The setters
 * compare, store and ask for a repaint, and paintEvent() then derives the schedule, badge and
 * "Disabled" texts afresh, so nothing derived can go stale. Mouse and menu events leave the row's
 * state alone and are passed on as signals; the owner decides what they mean and calls
 * setSelected() if the row is to be tinted.
 */
#include "CloudTriggerRowView.h"

#include "CronFormatter.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "controls/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/FillStyle.h"
#include "theme/RoundedFill.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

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
    const QFont font = UiFont::system(9, QFont::Medium);
    const QFontMetrics metrics(font);
    // The box height follows the font, not the text. With a font height of 11 and a vertical
    // padding of 2 it is 15 high and starts 7 above centreY, the half being rounded down.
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
    // Measured apart from the drawing because the "Disabled" badge is placed by its right edge:
    // its left edge, right - width, has to be known before drawBadge() is called.
    return QFontMetrics(UiFont::system(9, QFont::Medium)).horizontalAdvance(text) + 2 * horizontalPadding;
}

}  // namespace

CloudTriggerRowView::CloudTriggerRowView(const CloudTrigger& trigger, QWidget* parent)
    : QWidget(parent), m_trigger(trigger)
{
    PointingHandCursor::apply(this);
    setFocusPolicy(Qt::ClickFocus);
    // Takes the width the layout offers but keeps the height of sizeHint(), so spare height in a
    // column does not stretch the row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CloudTriggerRowView::setTrigger(const CloudTrigger& trigger)
{
    // An equal trigger costs no repaint. A changed one needs no new layout either, because the
    // size hints do not depend on the trigger.
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    update();
}

void CloudTriggerRowView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QString CloudTriggerRowView::modelShortName(const QString& model)
{
    // The families are looked for before the cut at "-", since a name such as "claude-opus-x"
    // would otherwise give "claude". The match is case-sensitive.
    if (model.contains(QLatin1String("opus")))
        return QStringLiteral("Opus");
    if (model.contains(QLatin1String("sonnet")))
        return QStringLiteral("Sonnet");
    if (model.contains(QLatin1String("haiku")))
        return QStringLiteral("Haiku");
    // "custom-model-1" gives "custom", a name without "-" is kept whole, and one that starts with
    // "-" gives an empty text.
    return model.section(QLatin1Char('-'), 0, 0);
}

QString CloudTriggerRowView::scheduleText() const
{
    return CronFormatter::describe(m_trigger.cronExpression);
}

std::optional<QString> CloudTriggerRowView::badgeText() const
{
    const std::optional<QString> model = m_trigger.model();
    // Without a model there is no badge, and paintEvent() reserves no room for one.
    if (!model)
        return std::nullopt;
    return modelShortName(*model);
}

std::optional<QString> CloudTriggerRowView::disabledText() const
{
    if (m_trigger.enabled)
        return std::nullopt;
    return L10nEnvironment::of(this).text(QStringLiteral("Disabled"), QStringLiteral("無効"));
}

QSize CloudTriggerRowView::sizeHint() const
{
    const int height = QFontMetrics(UiFont::system(12, QFont::Medium)).height() + 1
        + QFontMetrics(UiFont::system(10)).height() + 2 * kVerticalInset;
    return QSize(200, height);
}

QSize CloudTriggerRowView::minimumSizeHint() const
{
    // 16 + 6 + 14 + 16 = 52: the insets, dot, symbol and two gaps. At that width paintEvent() has
    // x and right both at 44, so the text width is exactly 0.
    return QSize(kHorizontalInset * 2 + kDot + kSymbolFrame + 2 * kSpacing, sizeHint().height());
}

void CloudTriggerRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint goes down first, because everything after it is painted on top.
    if (m_selected)
        RoundedFill::paint(painter, QRectF(rect()), RoundedFill::highlight(*this, 0.15), 6);

    const QPalette& colours = palette();
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const int centreY = height() / 2;
    int x = kHorizontalInset;

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trigger.enabled ? QColor(52, 199, 89) : AppColors::color(AppColors::StatusStopped, this));
    painter.drawEllipse(QRectF(x, centreY - kDot / 2.0, kDot, kDot));
    x += kDot + kSpacing;

    painter.drawPixmap(x + (kSymbolFrame - kSymbolSize) / 2, centreY - kSymbolSize / 2,
                       SymbolIcon::tinted(QStringLiteral("cloud.fill"), cloudBlue(), kSymbolSize, devicePixelRatioF()));
    x += kSymbolFrame + kSpacing;

    int right = width() - kHorizontalInset;
    if (const std::optional<QString> disabled = disabledText()) {
        const int width = badgeWidth(*disabled, 5);
        drawBadge(painter, *disabled, right - width, centreY, 5, 2, colours, secondary);
        right -= width + kSpacing;
    }
    // Held at 0 for a row squeezed below its minimum or filled by the badge, so that the text
    // rectangles never get a negative width.
    const int textWidth = std::max(0, right - x);

    const QFont nameFont = UiFont::system(12, QFont::Medium);
    const QFontMetrics nameMetrics(nameFont);
    const QFont scheduleFont = UiFont::system(10);
    const QFontMetrics scheduleMetrics(scheduleFont);
    const int top = (height() - nameMetrics.height() - 1 - scheduleMetrics.height()) / 2;

    painter.setFont(nameFont);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(QRect(x, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_trigger.name, Qt::ElideRight, textWidth));

    const std::optional<QString> badge = badgeText();
    const int badgeSpace = badge ? badgeWidth(*badge, 4) + 4 : 0;
    const int lineTop = top + nameMetrics.height() + 1;
    const QString schedule = scheduleMetrics.elidedText(scheduleText(), Qt::ElideRight, std::max(0, textWidth - badgeSpace));
    painter.setFont(scheduleFont);
    painter.setPen(secondary);
    painter.drawText(QRect(x, lineTop, textWidth, scheduleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, schedule);
    if (badge) {
        // Placed after the elided schedule's real width, not at the column's edge: a short
        // schedule has its badge 4 pixels behind it.
        drawBadge(painter, *badge, x + scheduleMetrics.horizontalAdvance(schedule) + 4,
                  lineTop + scheduleMetrics.height() / 2, 4, 1, colours, secondary);
    }
}

void CloudTriggerRowView::mousePressEvent(QMouseEvent* event)
{
    // Slots connected directly run before the base class call below, so they must not delete this
    // row on the spot. The base class ignores the press, which lets it travel on to the parent
    // widget.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

void CloudTriggerRowView::contextMenuEvent(QContextMenuEvent* event)
{
    // The event stays accepted because the base class is not called, so the parent does not get
    // the same request.
    emit contextMenuRequested(event->globalPos());
}

void CloudTriggerRowView::changeEvent(QEvent* event)
{
    // Both the "Disabled" text and the colours are looked up while painting, so a repaint is all
    // that either change needs.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
