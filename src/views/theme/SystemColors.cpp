/*
 * Maps names to fixed RGB values through two switches; the agent mapping goes through the named
 * one, so each colour value is written only once.
 */
#include "SystemColors.h"

QColor SystemColors::color(Name name)
{
    switch (name) {
    case Red: return QColor(255, 59, 48);
    case Orange: return QColor(255, 149, 0);
    case Yellow: return QColor(255, 204, 0);
    case Green: return QColor(52, 199, 89);
    case Blue: return QColor(0, 122, 255);
    case Purple: return QColor(175, 82, 222);
    case Pink: return QColor(255, 45, 85);
    case Cyan: return QColor(50, 173, 230);
    case Gray: return QColor(142, 142, 147);
    }
    // Reached only by a value outside the enum; the result is an invalid QColor.
    return {};
}

QColor SystemColors::agent(std::optional<AgentColor> color)
{
    if (!color)
        return SystemColors::color(Gray);
    switch (*color) {
    case AgentColor::Red: return SystemColors::color(Red);
    case AgentColor::Orange: return SystemColors::color(Orange);
    case AgentColor::Yellow: return SystemColors::color(Yellow);
    case AgentColor::Green: return SystemColors::color(Green);
    case AgentColor::Blue: return SystemColors::color(Blue);
    case AgentColor::Purple: return SystemColors::color(Purple);
    case AgentColor::Cyan: return SystemColors::color(Cyan);
    case AgentColor::Magenta: return SystemColors::color(Pink);
    }
    // A value that matches no case above gets the same gray as a missing agent.
    return SystemColors::color(Gray);
}
