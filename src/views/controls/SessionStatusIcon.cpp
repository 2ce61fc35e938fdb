#include "controls/SessionStatusIcon.h"

#include "controls/SymbolIcon.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr std::chrono::milliseconds kPulseDuration {1200};
constexpr qreal kPulseLowestOpacity = 0.35;
}  // namespace

SessionStatusIcon::SessionStatusIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_pulse(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pulse->setDuration(int(kPulseDuration.count()));
    m_pulse->setStartValue(1.0);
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
    if (running && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->start();
    } else if (!running) {
        m_pulse->stop();
        m_opacity = 1.0;
    }
    update();
}

bool SessionStatusIcon::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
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
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, SymbolIcon::tinted(symbol(m_status), AppColors::color(colorName(m_status), this), m_size,
                                                devicePixelRatioF()));
}
