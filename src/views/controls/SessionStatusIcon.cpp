/*
 * Maps a process status to a symbol name and a colour, and draws the tinted result in the widget's
 * own paint event or through a painter the caller brings. setStatus stores the status and tells
 * the pulse follower whether to pulse; the follower's callback then asks for updates, and each
 * paint event reads the opacity of that moment.
 */
#include "controls/SessionStatusIcon.h"

#include "controls/StatusPulseFollower.h"
#include "theme/SymbolIcon.h"

#include <QPainter>

SessionStatusIcon::SessionStatusIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_pulse(new StatusPulseFollower(this, [this] { update(); }))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SessionStatusIcon::setStatus(const AgentProcessStatus& status)
{
    m_status = status;
    m_pulse->setPulsing(status.statusCase() == AgentProcessStatus::Case::Running);
    // Needed even when pulsing does not change: going from waiting to stopped brings no beat that
    // would repaint the new symbol.
    update();
}

bool SessionStatusIcon::isPulsing() const
{
    return m_pulse->isPulsing();
}

bool SessionStatusIcon::isAnimating() const
{
    return m_pulse->isAnimating();
}

QString SessionStatusIcon::symbol(const AgentProcessStatus& status)
{
    switch (status.statusCase()) {
    case AgentProcessStatus::Case::Running:
        return QStringLiteral("bolt.fill");
    case AgentProcessStatus::Case::WaitingForInput:
        return QStringLiteral("checkmark.circle.fill");
    case AgentProcessStatus::Case::Background:
        return QStringLiteral("arrow.triangle.2.circlepath.circle.fill");
    case AgentProcessStatus::Case::Stopped:
        break;
    }
    // Stopped leaves the switch to end here, as would a status value no case handles.
    return QStringLiteral("stop.circle");
}

AppColors::Name SessionStatusIcon::colorName(const AgentProcessStatus& status)
{
    switch (status.statusCase()) {
    case AgentProcessStatus::Case::Running:
        return AppColors::StatusRunning;
    case AgentProcessStatus::Case::WaitingForInput:
        return AppColors::StatusReady;
    case AgentProcessStatus::Case::Background:
        return AppColors::StatusBackground;
    case AgentProcessStatus::Case::Stopped:
        break;
    }
    return AppColors::StatusStopped;
}

void SessionStatusIcon::paint(QPainter& painter, const QPoint& topLeft, const AgentProcessStatus& status, int size,
                              qreal opacity, const QWidget& widget)
{
    // The painter may be the caller's, so its opacity is put back after the symbol; what is drawn
    // next must not fade with the pulse.
    const qreal previous = painter.opacity();
    painter.setOpacity(opacity);
    painter.drawPixmap(topLeft, SymbolIcon::tinted(symbol(status), AppColors::color(colorName(status), &widget), size,
                                                   widget.devicePixelRatioF()));
    painter.setOpacity(previous);
}

void SessionStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPoint(0, 0), m_status, m_size, m_pulse->opacity(), *this);
}
