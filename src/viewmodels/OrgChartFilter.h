#pragma once

// Which agents an org chart shows: every loaded agent, or a single project's (with the user-level
// agents when the pane's switch asks for them). Never stored.
enum class OrgChartFilter { All, Project };
