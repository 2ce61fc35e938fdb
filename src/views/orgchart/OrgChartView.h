#pragma once

#include "OrgChartFilter.h"
#include "PaneID.h"

#include <QWidget>

class Catalogues;
class Navigation;
class OrgChartCanvas;
class OrgChartCapsuleButton;
class OrgChartModel;
class OrgChartState;
class QLabel;
class QMenu;
class QStackedLayout;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class WorkspaceScope;

// What a pane shows while its org-chart tab ("Team") is in front: the canvas of the agents, or "No
// Agents" while there is nothing to draw, with floating controls in the bottom-right corner: zoom,
// the "Global" switch (while the workspace is one project) and the "New Agent" menu. Keeps the pane's
// chart model and refreshes it from the store's agents whenever they, the workspace scope or the
// switch change.
class OrgChartView : public QWidget {
    Q_OBJECT

public:
    // The store's objects the chart shows and calls, built by its pane.
    struct Store {
        OrgChartState& orgChart;
        Catalogues& catalogues;
        WorkspaceScope& scope;
        SessionProcesses& sessionProcesses;
        Navigation& navigation;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
    };

    OrgChartView(const Store& store, PaneID paneId, QWidget* parent = nullptr);

    OrgChartModel& model() const { return *m_model; }
    OrgChartCanvas* canvas() const { return m_canvas; }
    OrgChartCapsuleButton* globalToggle() const { return m_globalToggle; }
    OrgChartCapsuleButton* newAgentButton() const { return m_newAgentButton; }
    QMenu* newAgentMenu() const { return m_newAgentMenu; }
    bool isShowingEmptyState() const;
    OrgChartFilter filter() const;

    static QString emptyDescription(OrgChartFilter filter);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildEmptyState();
    void buildControls();
    void refreshModel();
    void refreshControls();
    void retranslate();
    void applyColours();
    void placeControls();
    void presentNewAgent();
    void presentAICreation();

    Store m_store;
    const PaneID m_paneId;
    OrgChartModel* m_model;
    QStackedLayout* m_pages;
    OrgChartCanvas* m_canvas;
    QWidget* m_emptyState;
    QLabel* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptyDescription;
    QWidget* m_controls;
    OrgChartCapsuleButton* m_zoomOutButton;
    OrgChartCapsuleButton* m_zoomInButton;
    OrgChartCapsuleButton* m_globalToggle;
    OrgChartCapsuleButton* m_newAgentButton;
    QMenu* m_newAgentMenu;
};
