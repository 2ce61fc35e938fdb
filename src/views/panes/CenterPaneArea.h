#pragma once

#include "Agent.h"
#include "PaneID.h"
#include "panes/PaneContainer.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class PaneDivider;

// The editor area in the middle of the main window: the primary pane alone, or, while the store has
// a secondary pane, the primary (left) and secondary (right) panes with a draggable divider. The
// divider's position is kept in the "secondaryPaneFraction" setting, written when a drag ends.
class CenterPaneArea : public QWidget {
    Q_OBJECT
public:
    // The store's objects its panes show and call.
    using Store = PaneContainer::Store;

    explicit CenterPaneArea(const Store& store, QWidget* parent = nullptr);

    // The pane's view; none for the secondary pane while the editor is not split.
    TerminalTabView* paneView(PaneID paneId) const;
    PaneContainer* paneContainer(PaneID paneId) const;
    PaneDivider* divider() const { return m_divider; }
    // The primary pane's share of the width: the live one during a divider drag, else the stored one.
    double fraction() const;

signals:
    // A pane's start or resume button was pressed.
    void startAgentRequested(const Agent& agent);
    void resumeSessionRequested(const QUuid& sessionId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncSecondaryPane();
    PaneContainer* makePane(PaneID paneId);
    void relayout();
    int usableWidth() const;

    Store m_store;
    PaneContainer* m_primary = nullptr;
    PaneContainer* m_secondary = nullptr;
    PaneDivider* m_divider = nullptr;
    std::optional<double> m_liveFraction;
};
