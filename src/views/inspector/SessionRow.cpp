/*
 * Draws one session whose id is fixed at construction, while present() can be called again and
 * again to update the rest. The row remembers the name of the status colour, not the colour
 * itself, so that it can be resolved anew when the palette or the selection changes.
 */
#include "SessionRow.h"
#include "lists/SessionStatusText.h"

#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "controls/SessionStatusIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/TextColor.h"
#include "theme/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

SessionRow::SessionRow(const QUuid& sessionId, QWidget* parent)
    : QWidget(parent),
      m_sessionId(sessionId),
      m_icon(new SessionStatusIcon(10, this)),
      m_label(new QLabel(this)),
      m_status(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    m_label->setFont(UiFont::system(11, QFont::Medium));
    m_status->setFont(UiFont::system(9));
    row->addWidget(m_icon);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_status);
    PointingHandCursor::apply(this);
}

// m_selected has to be set before showStatusColour(), which reads it. The explicit update() is
// needed only when the selection changes, since the row itself paints nothing but the tint; the
// child labels repaint on their own.
void SessionRow::present(const QString& label, const AgentProcessStatus& status, bool selected)
{
    m_label->setText(label);
    m_icon->setStatus(status);
    m_status->setText(sessionStatusText(status, L10nEnvironment::of(this)));
    m_statusColour = SessionStatusIcon::colorName(status);
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
    showStatusColour();
}

// The state's colour as it reads on the card, and on the selection's tint while selected; made again
// with every change of palette, or a light window would keep the dark one's yellow.
void SessionRow::showStatusColour()
{
    const QColor wanted = AppColors::color(m_statusColour, this);
    // The 0.15 here must match the one in paintEvent(), or the contrast would be worked out
    // against a background that is not the one drawn.
    const QColor colour = m_selected ? AppColors::readable(wanted, palette(), ColorContrast::kText,
                                                           {RoundedFill::highlight(*this, 0.15)})
                                     : wanted;
    TextColor::apply(m_status, colour);
}

// A language change is not handled here: the texts come from present(), so the owner must call
// that again.
void SessionRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showStatusColour();
}

QString SessionRow::label() const
{
    return m_label->text();
}

QString SessionRow::statusText() const
{
    return m_status->text();
}

void SessionRow::paintEvent(QPaintEvent*)
{
    if (m_selected)
        RoundedFill::paint(*this, RoundedFill::highlight(*this, 0.15), 5);
}

// The click counts on release inside the row, so a press can be called off by dragging away before
// letting go.
void SessionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked(m_sessionId);
}
