#pragma once

#include "AgentColor.h"

#include <QColor>

#include <optional>

// The named accent colours (red, orange, …) the interface uses besides its palette, and the colour
// that stands for each agent colour.
class SystemColors {
public:
    enum Name { Red, Orange, Yellow, Green, Blue, Purple, Pink, Cyan, Gray };

    static QColor color(Name name);
    // Magenta agents are drawn pink; a session without an agent is gray.
    static QColor agent(std::optional<AgentColor> color);
};
