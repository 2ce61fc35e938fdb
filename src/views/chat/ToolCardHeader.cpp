/*
 * Lays out the clickable top row of a tool card and holds the card's open flag. The owner pushes
 * texts and states in through the setters, and parts without content are hidden rather than left
 * blank. A click only emits a signal: the owner decides what it means, calls setExpanded() and
 * shows or hides its own detail. Icons are drawn as pixmaps inside LiveLook callbacks, because a
 * pixmap keeps the colour it was drawn with.
 */
#include "ToolCardHeader.h"

#include "controls/ElidedLabel.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

ToolCardHeader::ToolCardHeader(const QString& symbol, const QColor& iconColour, QWidget* parent)
    : QWidget(parent),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_badge(new QLabel(this)),
      m_summary(new ElidedLabel(this)),
      m_check(new QLabel(this)),
      m_spinner(new QProgressBar(this)),
      m_chevron(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);

    m_icon->setFixedWidth(16);
    m_icon->setAlignment(Qt::AlignCenter);
    // The symbol and colour are captured by value, since the constructor's reference arguments may
    // be gone by the time the callback runs again.
    LiveLook::follow(m_icon, [this, symbol, iconColour] {
        const QColor colour = iconColour.isValid() ? iconColour : AppColors::color(AppColors::AppSecondary, m_icon);
        m_icon->setPixmap(SymbolIcon::tinted(symbol, colour, 10, m_icon->devicePixelRatioF()));
    });
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(UiFont::system(11, QFont::Medium));
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setFont(UiFont::system(9, QFont::Medium));
    m_badge->hide();
    m_summary->setFont(UiFont::monospaced(11));
    LiveLook::follow(m_summary, [this] { m_summary->setTextColor(AppColors::color(AppColors::AppSecondary, m_summary)); });
    // With its width ignored, a long summary is shortened to the space left instead of widening
    // the row.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_summary->hide();

    LiveLook::follow(m_check, [this] {
        m_check->setPixmap(SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"),
                                              SystemColors::color(SystemColors::Green), 10, m_check->devicePixelRatioF()));
    });
    // A range of 0 to 0 puts QProgressBar in its busy mode, which shows activity without a
    // percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(24, 6);
    m_spinner->hide();

    row->addWidget(m_icon);
    row->addWidget(m_title);
    row->addWidget(m_badge);
    row->addWidget(m_summary, 1);
    // Matters while the summary is hidden: the spacer then takes the spare width and keeps the
    // marks and the chevron at the right edge. With a summary shown, the summary's stretch of 1
    // wins.
    row->addStretch(0);
    row->addWidget(m_check);
    row->addWidget(m_spinner);
    row->addWidget(m_chevron);
    LiveLook::follow(m_chevron, [this] { paintChevron(); });
}

void ToolCardHeader::setTitle(const QString& title)
{
    m_title->setText(title);
}

void ToolCardHeader::setBadge(const QString& badge)
{
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    const QColor purple = SystemColors::color(SystemColors::Purple);
    QColor tint = purple;
    tint.setAlphaF(0.15);
    // HexArgb carries the alpha into the style sheet, which the default name() would drop. The
    // tint's 0.15 becomes an alpha byte of 26 in hex, giving a pale background of the text's own
    // purple.
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; padding: 1px 4px; }")
                               .arg(purple.name(QColor::HexArgb), tint.name(QColor::HexArgb)));
}

void ToolCardHeader::setSummary(const QString& summary, Qt::TextElideMode elide)
{
    m_summary->setElideMode(elide);
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());
}

// Exactly one of the two marks is shown after each call.
void ToolCardHeader::setComplete(bool complete)
{
    m_check->setVisible(complete);
    m_spinner->setVisible(!complete);
}

// Changes the flag and the chevron only; the cards read the flag back through isExpanded() to set
// their detail's visibility.
void ToolCardHeader::setExpanded(bool expanded)
{
    m_expanded = expanded;
    paintChevron();
}

void ToolCardHeader::paintChevron()
{
    const QString symbol = m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    m_chevron->setPixmap(SymbolIcon::tinted(symbol, AppColors::color(AppColors::AppTertiary, m_chevron), 8,
                                            m_chevron->devicePixelRatioF()));
}

QString ToolCardHeader::title() const
{
    return m_title->text();
}

QString ToolCardHeader::badge() const
{
    // A hidden badge reads as empty, whatever text its label still holds.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

QString ToolCardHeader::summary() const
{
    return m_summary->isHidden() ? QString() : m_summary->text();
}

bool ToolCardHeader::showsCheckMark() const
{
    return !m_check->isHidden();
}

bool ToolCardHeader::showsSpinner() const
{
    return !m_spinner->isHidden();
}

void ToolCardHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the header and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
    // The event is still in use after the signal, so a directly connected slot must not delete
    // this header.
    QWidget::mouseReleaseEvent(event);
}
