#pragma once

#include "OrgChartPositions.h"
#include "PaneID.h"
#include "RuntimeClock.h"

#include <QObject>

// The org chart's own state: the card places both panes share, and each pane's switch that adds the
// user-level agents to a single project's chart (on until the user turns it off). Owned by the store;
// lives on the GUI thread.
class OrgChartState : public QObject {
    Q_OBJECT

public:
    // Starts reading the saved card places at once, off the GUI thread.
    explicit OrgChartState(RuntimeClock& clock, QObject* parent = nullptr);

    OrgChartPositions& positions() { return m_positions; }

    bool showGlobalAgents(PaneID pane) const;
    void setShowGlobalAgents(PaneID pane, bool value);
    // The pane's "Global" switch, turned the other way; the other pane's stays as it is.
    void toggleShowGlobalAgents(PaneID pane);

signals:
    void showGlobalAgentsChanged(PaneID pane);

private:
    OrgChartPositions m_positions;
    bool m_showGlobalAgents[2] {true, true};
};
