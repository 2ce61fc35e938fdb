#pragma once

#include "AgentProcessStatus.h"
#include <QString>
#include "theme/AppColors.h"

#include <QWidget>

class QPainter;
class StatusPulseFollower;

// A session's state as a small coloured symbol, the same wherever a session is shown: running is a
// pulsing bolt, waiting for input a check mark, background work circling arrows, stopped a stop sign.
// The bolt follows its window's StatusPulse only while it is shown; hidden, or in no window with a
// pulse, it is drawn at full opacity and costs nothing.
class SessionStatusIcon : public QWidget {
    Q_OBJECT
public:
    explicit SessionStatusIcon(int size, QWidget* parent = nullptr);

    void setStatus(const AgentProcessStatus& status);
    AgentProcessStatus status() const { return m_status; }
    // Whether the symbol pulses whenever it is seen: its session is running.
    bool isPulsing() const;
    // Whether it repaints with its window's pulse now: pulsing and shown.
    bool isAnimating() const;

    static QString symbol(const AgentProcessStatus& status);
    static AppColors::Name colorName(const AgentProcessStatus& status);
    // Draws the symbol of `status`, `size` points square, at `topLeft` in `widget`'s colours.
    static void paint(QPainter& painter, const QPoint& topLeft, const AgentProcessStatus& status, int size,
                      qreal opacity, const QWidget& widget);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    AgentProcessStatus m_status;
    StatusPulseFollower* m_pulse;
};
