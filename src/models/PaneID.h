#pragma once

// One of the two centre panes of the main window.
enum class PaneID { Primary, Secondary };
