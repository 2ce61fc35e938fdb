#pragma once

#include "Agent.h"
#include "PaneID.h"
#include "Skill.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

class AppState;
struct AgentSchedule;
struct AgentSession;
struct CloudTrigger;

// What the user brings to the front: the selected agent, skill or session, the editor and settings
// tabs of each pane, the split, and moving tabs between the panes.
class Navigation : public QObject {
    Q_OBJECT

public:
    explicit Navigation(AppState& store, QObject* parent = nullptr);


    // Split panes. The secondary pane opens empty, showing what the primary pane shows, and takes the
    // focus; closing it hands its tabs to the primary pane, which takes the focus.
    void openSecondaryPane();
    void closeSecondaryPane();

    // The org chart.
    // The Team button: shows the org chart in the active pane, or closes it when it is in front there.
    void toggleOrgChart();

    // Selection. Each first saves pending edits: the agent editor's text, the agent copy, the skill copy.
    // The argument is taken by value, since that save may replace the catalogue a caller's reference
    // points into.
    // Selects the agent in the active pane, keeping an agent editor or org chart in its centre.
    void selectAgent(Agent agent);
    // Selects the agent in the active pane and opens the agent editor on its prompt.
    void showAgentEditor(Agent agent);
    // Selects the skill in the active pane and opens the skill editor on it.
    void selectSkill(Skill skill);
    // Opens the schedule editor on a local schedule and selects the first agent of the schedule's name.
    void showScheduleEditor(AgentSchedule schedule);
    // Opens the active pane's schedule editor on a copy of the cloud trigger, titled with its name,
    // with no agent or skill selected.
    void showCloudTriggerEditor(const CloudTrigger& trigger);
    // Shows the tab in its own pane, which takes the focus, and selects the tab's agent (found by file
    // path when its id is gone); a creation tab leaves the agent selection alone. Nothing for an
    // unknown id.
    void selectSession(const QUuid& sessionId);
    // Close the active pane's editor tab. The agent editor's unsaved text and a changed skill copy are
    // saved first; the schedule editor keeps nothing.
    void closeAgentEditor();
    void closeSkillEditor();
    void closeScheduleEditor();

    // What a pane's own tab strip does to that pane; the secondary pane without a split changes nothing.
    // Bring the pane's open editor tab to the front. The agent (skill) editor also selects the agent
    // (skill) whose copy it holds when the pane has none selected, and the skill editor shows the
    // skill's own file again in place of another file of its folder.
    void showOrgChartTab(PaneID paneId);
    void showAgentEditorTab(PaneID paneId);
    void showSkillEditorTab(PaneID paneId);
    void showScheduleEditorTab(PaneID paneId);
    // Opens the settings tab when it is closed, and brings it to the front.
    void showSettingsTab(PaneID paneId);
    // Close the tab; a pane that showed it shows the terminal again.
    void closeOrgChartTab(PaneID paneId);
    void closeSettingsTab(PaneID paneId);
    // The settings button: the active pane shows its settings tab, or the terminal again when it did.
    void toggleSettings();
    // A click on a session tab: as selectSession(), but the tab's agent, when found, is selected through
    // selectAgent(). Nothing for an unknown id.
    void selectSessionTab(const QUuid& sessionId);
    // A click on a file tab: its pane becomes active and shows the file. Nothing for an unknown id.
    void selectFileTab(const QUuid& fileId);
    // selectSession() of the tab at that position of activeSessions() (both panes, tab order); nothing
    // out of range.
    void selectSessionByIndex(int index);
    // Moves the tab to the other pane of a split editor, where it becomes the selected tab; the pane
    // it left selects its last remaining tab of that kind. Nothing for an unknown id, a tab already
    // in `toPane`, or the secondary pane while the editor is not split.
    void moveSession(const QUuid& sessionId, PaneID toPane);
    void moveOpenFile(const QUuid& fileId, PaneID toPane);

    // The panes' hooks, set by the store that builds the panes: a changed selected agent of the active
    // pane is loaded into the editing copy (later, on the event loop), and the process manager is told
    // which sessions are now on screen.
    void handleSelectedAgentChange(const std::optional<QUuid>& newId);
    void pushVisibleSessions(const QSet<QUuid>& visible, const QSet<QUuid>& newlyVisible);

private:
    void savePendingEdits();
    // Makes the tab's pane active and shows the tab there; the tab, none for an unknown id.
    std::optional<AgentSession> showSessionInItsPane(const QUuid& sessionId);
    // Tells the process manager, later on the event loop, which sessions are on screen now.
    void pushVisibleSessionsLater();

    AppState& m_store;
};
