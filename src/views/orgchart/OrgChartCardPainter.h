#pragma once

#include "AgentProcessStatus.h"
#include "OrgChartNode.h"

#include <QPalette>

class QPainter;

// Draws one org-chart card in canvas units: the input dot, the card proper with the agent's colour
// bar, run-state dot, name and origin, and the output port. Texts are drawn as plain text.
class OrgChartCardPainter {
public:
    struct Look {
        bool selected = false;
        // The port is being dragged from: drawn fully opaque.
        bool portActive = false;
        AgentProcessStatus status;
    };

    // The second line: the project the agent was loaded from, "Global" for a user agent without one,
    // else nothing.
    static QString originText(const Agent& agent);

    static void paint(QPainter& painter, const OrgChartNode& node, const Look& look, const QPalette& palette);
};
