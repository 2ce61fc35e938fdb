/*
 * Draws a session's status as a tinted symbol that fades in and out while the session runs.
 * setStatus() stores the status and starts or stops the looping animation; each animation step
 * updates the opacity and asks for a repaint. paintEvent() then derives symbol and colour from the
 * stored status, so the two cannot disagree.
 */
#include "SessionStatusIcon.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kPulseMilliseconds = 1200;
constexpr qreal kPulseLowestOpacity = 0.35;
}  // namespace

SessionStatusIcon::SessionStatusIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_pulse(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget below, such as a parent that handles clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pulse->setDuration(kPulseMilliseconds);
    m_pulse->setStartValue(1.0);
    // Opacity falls from 1.0 to 0.35 at 600 ms and is back at 1.0 at 1200 ms, so the loop has no
    // jump.
    m_pulse->setKeyValueAt(0.5, kPulseLowestOpacity);
    m_pulse->setEndValue(1.0);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    setStatus(m_status);
}

void SessionStatusIcon::setStatus(const AgentProcessStatus& status)
{
    m_status = status;
    const bool running = status.statusCase() == AgentProcessStatus::Case::Running;
    // A pulse already under way is left to continue, so repeated Running statuses do not disturb
    // its rhythm.
    if (running && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->start();
    } else if (!running) {
        m_pulse->stop();
        // Stopping leaves the last opacity in place, perhaps 0.5, so it is set back for the still
        // icon.
        m_opacity = 1.0;
    }
    update();
}

bool SessionStatusIcon::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

DrawnSymbol::Symbol SessionStatusIcon::symbol(const AgentProcessStatus& status)
{
    switch (status.statusCase()) {
    case AgentProcessStatus::Case::Running:
        return DrawnSymbol::Symbol::Bolt;
    case AgentProcessStatus::Case::WaitingForInput:
        return DrawnSymbol::Symbol::CheckmarkCircleFill;
    case AgentProcessStatus::Case::Background:
        return DrawnSymbol::Symbol::ArrowsCircleFill;
    case AgentProcessStatus::Case::Stopped:
        break;
    }
    return DrawnSymbol::Symbol::StopCircle;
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

void SessionStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, DrawnSymbol::pixmap(symbol(m_status), AppColors::color(colorName(m_status), this), m_size,
                                                devicePixelRatioF()));
}
