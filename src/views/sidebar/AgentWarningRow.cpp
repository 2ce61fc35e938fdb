/*
 * Draws a tinted warning row whose text takes one of two exclusive forms: title, detail and
 * optional reason, or a single wrapped message. All the labels exist from construction;
 * setTitledText and setMessage switch forms by showing and hiding them, and text tells the form
 * from which labels are hidden. One of the two setters has to run before the row is shown, since
 * the constructor hides only the reason. Icon and text colours are worked out for the current
 * palette and applied again when it changes.
 */
#include "AgentWarningRow.h"

#include "ElidedLabel.h"
#include "SymbolIcon.h"
#include "TextColor.h"
#include "UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kSymbolSize = 10;
constexpr qreal kTintOpacity = 0.08;
constexpr qreal kCornerRadius = 6;

}  // namespace

AgentWarningRow::AgentWarningRow(const QString& symbol, SystemColors::Name colour, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_colour(colour)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_title = new ElidedLabel(this);
    m_title->setFont(UiFont::system(12, QFont::Medium));
    column->addWidget(m_title);
    m_detail = new ElidedLabel(this);
    m_detail->setFont(UiFont::system(10));
    column->addWidget(m_detail);
    m_reason = new ElidedLabel(this);
    m_reason->setFont(UiFont::system(10));
    m_reason->hide();
    column->addWidget(m_reason);
    m_message = new QLabel(this);
    m_message->setFont(UiFont::system(10));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // Two lines at most; the rest is cut.
    m_message->setMaximumHeight(2 * m_message->fontMetrics().lineSpacing());
    column->addWidget(m_message);
    row->addLayout(column, 1);
    applyColours();
}

void AgentWarningRow::setTitledText(const QString& title, const QString& detail, const QString& reason)
{
    m_title->setText(title);
    m_detail->setText(detail);
    m_reason->setText(reason);
    m_title->show();
    m_detail->show();
    m_reason->setVisible(!reason.isEmpty());
    m_message->hide();
}

void AgentWarningRow::setMessage(const QString& message)
{
    m_message->setText(message);
    m_title->hide();
    m_detail->hide();
    m_reason->hide();
    m_message->show();
}

QString AgentWarningRow::text() const
{
    // isHidden tells whether the label itself was hidden, whatever its parents do, so the answer
    // holds even before the row is on screen.
    if (!m_message->isHidden())
        return m_message->text();
    QString shown = m_title->text() + QLatin1Char('\n') + m_detail->text();
    if (!m_reason->isHidden())
        shown += QLatin1Char('\n') + m_reason->text();
    return shown;
}

void AgentWarningRow::applyColours()
{
    // The icon's colour is adjusted to stand out from the surface and then baked into a pixmap, so
    // a palette change needs a new pixmap and not just a repaint.
    const QColor accent = ColorContrast::readable(SystemColors::color(m_colour), AppColors::themedSurface(palette()),
                                                  ColorContrast::kIcon);
    m_icon->setPixmap(SymbolIcon::tinted(m_symbol, accent, kSymbolSize, devicePixelRatioF()));
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    m_detail->setTextColor(secondary);
    m_reason->setTextColor(secondary);
    TextColor::apply(m_message, secondary);
}

void AgentWarningRow::paintEvent(QPaintEvent*)
{
    QColor tint = SystemColors::color(m_colour);
    tint.setAlphaF(kTintOpacity);
    RoundedFill::paint(*this, tint, kCornerRadius);
}

void AgentWarningRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the row cancels the click, and a row without an action ignores it.
    if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        m_onClick();
}

void AgentWarningRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
