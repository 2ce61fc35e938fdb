#include "SessionRow.h"

#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "controls/SessionStatusIcon.h"
#include "theme/UiFont.h"
#include "sidebar/SidebarView.h"
#include "theme/AppColors.h"
#include "theme/RoundedFill.h"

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

void SessionRow::present(const QString& label, const AgentProcessStatus& status, bool selected)
{
    m_label->setText(label);
    m_icon->setStatus(status);
    m_status->setText(SidebarView::statusText(status, L10nEnvironment::of(this)));
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(SessionStatusIcon::colorName(status), this));
    m_status->setPalette(palette);
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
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

void SessionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked(m_sessionId);
}
