/*
 * Fills the definition bar with an agent's name, path and colour, or clears it when there is no
 * agent.
 */
#include "AgentEditorBar.h"

#include "theme/AppColors.h"
#include "theme/RoundedFill.h"
#include "theme/SystemColors.h"

class AgentEditorBar::ColorMark : public QWidget {
public:
    ColorMark() { setFixedSize(3, 16); }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { RoundedFill::paint(*this, m_color, 1.5); }

private:
    QColor m_color;
};

// The mark is created first, because the base class constructor needs it and this class keeps a
// pointer to recolour it later.
AgentEditorBar::AgentEditorBar(QWidget* parent) : AgentEditorBar(new ColorMark, parent) {}

AgentEditorBar::AgentEditorBar(ColorMark* mark, QWidget* parent)
    : DefinitionEditorBar(mark, &AppColors::themedSurface, parent), m_colorMark(mark)
{
    setAgent(std::nullopt);
}

void AgentEditorBar::setAgent(const std::optional<Agent>& agent)
{
    if (!agent) {
        clearDefinition();
        return;
    }
    m_colorMark->setColor(SystemColors::agent(agent->color));
    // An empty path is passed on as no path at all.
    setDefinition(agent->name, agent->filePath.isEmpty() ? std::nullopt : std::optional<QString>(agent->filePath));
}
