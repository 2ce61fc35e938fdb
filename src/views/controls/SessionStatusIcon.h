#pragma once

#include "AgentProcessStatus.h"
#include <QString>
#include "theme/AppColors.h"

#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

// A session's state as a small coloured symbol, the same wherever a session is shown: running is a
// pulsing bolt, waiting for input a check mark, background work circling arrows, stopped a stop sign.
class SessionStatusIcon : public QWidget {
    Q_OBJECT
public:
    explicit SessionStatusIcon(int size, QWidget* parent = nullptr);

    void setStatus(const AgentProcessStatus& status);
    AgentProcessStatus status() const { return m_status; }
    bool isPulsing() const;

    static QString symbol(const AgentProcessStatus& status);
    static AppColors::Name colorName(const AgentProcessStatus& status);
    // Draws the symbol of `status`, `size` points square, at `topLeft` in `widget`'s colours.
    static void paint(QPainter& painter, const QPoint& topLeft, const AgentProcessStatus& status, int size,
                      qreal opacity, const QWidget& widget);
    // The running symbol's pulse, owned by `owner` and stopped: each step hands `opacity` the opacity to draw at.
    static QVariantAnimation* makePulse(QObject* owner, std::function<void(qreal)> opacity);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    AgentProcessStatus m_status;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_pulse;
};
