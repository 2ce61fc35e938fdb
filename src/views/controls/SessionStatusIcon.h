#pragma once

#include "AgentProcessStatus.h"
#include <QString>
#include "theme/AppColors.h"

#include <QWidget>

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

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    AgentProcessStatus m_status;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_pulse;
};
