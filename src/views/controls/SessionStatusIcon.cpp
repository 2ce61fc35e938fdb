#include "controls/SessionStatusIcon.h"

#include "controls/StatusPulse.h"
#include "controls/SymbolIcon.h"

#include <QPainter>

SessionStatusIcon::SessionStatusIcon(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SessionStatusIcon::~SessionStatusIcon()
{
    if (m_pulse)
        m_pulse->leave(this);
}

void SessionStatusIcon::setStatus(const AgentProcessStatus& status)
{
    m_status = status;
    followPulse();
    update();
}

bool SessionStatusIcon::isPulsing() const
{
    return m_status.statusCase() == AgentProcessStatus::Case::Running;
}

void SessionStatusIcon::followPulse()
{
    const bool wanted = isPulsing() && m_shown;
    if (wanted && !m_pulse) {
        m_pulse = StatusPulse::of(this);
        if (!m_pulse)
            return;
        // Each bolt starts its pulse at full opacity, when its session starts running or it comes
        // into sight.
        m_pulseStart = m_pulse->now();
        m_pulse->join(this);
        connect(m_pulse, &StatusPulse::beat, this, qOverload<>(&QWidget::update));
    } else if (!wanted && m_pulse) {
        disconnect(m_pulse, nullptr, this, nullptr);
        m_pulse->leave(this);
        m_pulse = nullptr;
    }
}

void SessionStatusIcon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    followPulse();
}

void SessionStatusIcon::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    followPulse();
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

void SessionStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_pulse ? m_pulse->opacitySince(m_pulseStart) : 1.0);
    painter.drawPixmap(0, 0, SymbolIcon::tinted(symbol(m_status), AppColors::color(colorName(m_status), this), m_size,
                                                devicePixelRatioF()));
}
