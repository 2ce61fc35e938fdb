#pragma once

#include "Agent.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Stands in for the terminal while the pane's selected agent has no session: the agent's name and
// description and a button that starts it.
class AgentStartPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit AgentStartPlaceholder(QWidget* parent = nullptr);

    void setAgent(const Agent& agent);
    const Agent& agent() const { return m_agent; }
    QLabel* descriptionLabel() const { return m_description; }

signals:
    void startRequested(const Agent& agent);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The muted colour of the description, resolved for the palette in use.
    void applyColours();
    void fitDescription();

    Agent m_agent;
    QLabel* m_name = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_startButton = nullptr;
};
