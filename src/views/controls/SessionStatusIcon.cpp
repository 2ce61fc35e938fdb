#include "controls/SessionStatusIcon.h"

#include "controls/SymbolIcon.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr std::chrono::milliseconds kPulseDuration {1200};
constexpr qreal kPulseLowestOpacity = 0.35;
}  // namespace

SessionStatusIcon::SessionStatusIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_pulse(makePulse(this, [this](qreal opacity) {
          m_opacity = opacity;
          update();
      }))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStatus(m_status);
}

QVariantAnimation* SessionStatusIcon::makePulse(QObject* owner, std::function<void(qreal)> opacity)
{
    auto* pulse = new QVariantAnimation(owner);
    pulse->setDuration(int(kPulseDuration.count()));
    pulse->setStartValue(1.0);
    pulse->setKeyValueAt(0.5, kPulseLowestOpacity);
    pulse->setEndValue(1.0);
    pulse->setLoopCount(-1);
    QObject::connect(pulse, &QVariantAnimation::valueChanged, owner,
                     [opacity = std::move(opacity)](const QVariant& value) { opacity(value.toReal()); });
    return pulse;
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

void SessionStatusIcon::paint(QPainter& painter, const QPoint& topLeft, const AgentProcessStatus& status, int size,
                              qreal opacity, const QWidget& widget)
{
    const qreal previous = painter.opacity();
    painter.setOpacity(opacity);
    painter.drawPixmap(topLeft, SymbolIcon::tinted(symbol(status), AppColors::color(colorName(status), &widget), size,
                                                   widget.devicePixelRatioF()));
    painter.setOpacity(previous);
}

void SessionStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPoint(0, 0), m_status, m_size, m_opacity, *this);
}
