#pragma once

// Which inspector the right-hand panel shows for the active pane.
enum class SidePanelTarget { Agent, Skill, None };
