#pragma once

#include "theme/AppColors.h"

#include "AgentProcessStatus.h"

#include <QUuid>
#include <QWidget>

class QLabel;
class SessionStatusIcon;

// One open session of the inspector's agent: its state symbol, label and state text, tinted while it
// is the active pane's selected session. A click asks for the session.
class SessionRow : public QWidget {
    Q_OBJECT
public:
    SessionRow(const QUuid& sessionId, QWidget* parent = nullptr);

    const QUuid& sessionId() const { return m_sessionId; }
    void present(const QString& label, const AgentProcessStatus& status, bool selected);
    QString label() const;
    QString statusText() const;
    bool isSelected() const { return m_selected; }

signals:
    void clicked(const QUuid& sessionId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUuid m_sessionId;
    SessionStatusIcon* m_icon;
    QLabel* m_label;
    QLabel* m_status;
    bool m_selected = false;
    AppColors::Name m_statusColour = AppColors::StatusStopped;

    void showStatusColour();
};
