#include "controls/StatusPulseFollower.h"

#include "controls/StatusPulse.h"

#include <QEvent>
#include <QWidget>

StatusPulseFollower::StatusPulseFollower(QWidget* widget, std::function<void()> repaint)
    : QObject(widget), m_widget(widget), m_repaint(std::move(repaint)), m_shown(widget->isVisible())
{
    widget->installEventFilter(this);
}

StatusPulseFollower::~StatusPulseFollower()
{
    if (m_pulse)
        m_pulse->leave(this);
}

void StatusPulseFollower::setPulsing(bool pulsing)
{
    m_pulsing = pulsing;
    follow();
}

qreal StatusPulseFollower::opacity() const
{
    return m_pulse ? m_pulse->opacitySince(m_start) : 1.0;
}

bool StatusPulseFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        m_shown = event->type() == QEvent::Show;
        follow();
    }
    return false;
}

void StatusPulseFollower::follow()
{
    // A minimised window leaves its widgets visible and may still show new children; restoring it
    // shows them all again, which brings the follower back.
    const bool wanted = m_pulsing && m_shown && !m_widget->window()->isMinimized();
    if (wanted && !m_pulse) {
        m_pulse = StatusPulse::of(m_widget);
        if (!m_pulse)
            return;
        // Each symbol starts its pulse at full opacity, when it starts pulsing or comes into sight.
        m_start = m_pulse->now();
        m_pulse->join(this);
        connect(m_pulse, &StatusPulse::beat, this, [this] { m_repaint(); });
    } else if (!wanted && m_pulse) {
        disconnect(m_pulse, nullptr, this, nullptr);
        m_pulse->leave(this);
        m_pulse = nullptr;
    }
}
