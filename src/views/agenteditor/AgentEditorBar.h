#pragma once

#include "Agent.h"
#include "DefinitionEditorBar.h"

#include <optional>

// The bar under the agent editor: the agent the text belongs to (colour mark, name, file path) and
// the Revert and Save buttons.
class AgentEditorBar : public DefinitionEditorBar {
    Q_OBJECT
public:
    explicit AgentEditorBar(QWidget* parent = nullptr);

    void setAgent(const std::optional<Agent>& agent);

private:
    class ColorMark;

    AgentEditorBar(ColorMark* mark, QWidget* parent);

    ColorMark* m_colorMark;
};
