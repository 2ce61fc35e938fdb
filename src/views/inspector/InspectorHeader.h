#pragma once

#include "Agent.h"
#include "L10n.h"

#include <QWidget>

#include <optional>

class ElidedLabel;
class QLabel;

// The top of the inspector: the agent's colour, name, description and model, as the editing copy
// has them. It has no controls.
class InspectorHeader : public QWidget {
    Q_OBJECT
public:
    explicit InspectorHeader(QWidget* parent = nullptr);

    void setAgent(const std::optional<Agent>& agent);
    QString modelBadgeText() const;

    // "Default" for inherit, else the model's name with the agent's tool.
    static QString modelBadge(const Agent& agent, const L10n& l10n);

protected:
    void changeEvent(QEvent* event) override;

private:
    class ColorBar;
    class Badge;
    void refresh();

    std::optional<Agent> m_agent;
    ColorBar* m_colorBar;
    QLabel* m_name;
    ElidedLabel* m_description;
    Badge* m_badge;
};
