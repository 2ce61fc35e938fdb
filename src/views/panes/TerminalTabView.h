#pragma once

#include "Agent.h"
#include "AgentSession.h"
#include "OpenFile.h"
#include "PaneID.h"
#include "terminal/PaneVisibility.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AgentStartPlaceholder;
class Catalogues;
class CloudTriggerState;
class CodexSkillSync;
class DefinitionEditing;
class EditorPreferences;
class FileOperations;
class FileTabsState;
class MemoryState;
class Navigation;
class NoSelectionPlaceholder;
class NotificationHooks;
class OrgChartState;
class PaneTerminalLayer;
class PanesState;
class QHBoxLayout;
class RuntimeClock;
class ScheduleActions;
class ScheduleReader;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class SkillUsageState;
class WindowState;
class WorkingCopies;
class WorkspaceScope;

// The view of one centre pane: a tab strip on top and, below it, the centre content of the pane's
// current tab. Every centre content that exists for the pane stays alive while another one is in
// front, so a session's terminal, an editor's state and the org chart survive switching tabs.
class TerminalTabView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabStripHeight = 32;

    // The store's objects the pane shows and calls: its own, and those of every centre content it
    // makes (the org chart, the editors, the settings, the files). Built by the window's composition.
    struct Store {
        PanesState& panes;
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        FileTabsState& fileTabs;
        Catalogues& catalogues;
        MemoryState& memory;
        WindowState& window;
        OrgChartState& orgChart;
        WorkingCopies& copies;
        EditorPreferences& editorPreferences;
        const ScheduleReader& schedules;
        ScheduleActions& scheduleActions;
        CloudTriggerState& cloudTriggers;
        WorkspaceScope& scope;
        SkillUsageState& skillUsage;
        const CodexSkillSync& codexSkillSync;
        const NotificationHooks& notificationHooks;
        Navigation& navigation;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
        DefinitionEditing& editing;
        FileOperations& files;
        RuntimeClock& clock;
    };

    TerminalTabView(const Store& store, PaneID paneId, QWidget* parent = nullptr);

    PaneID paneId() const { return m_paneId; }

    // The strip of session and editor tabs; the pane takes ownership. Until one is set the strip's
    // row is empty.
    void setTabStrip(QWidget* strip);

    // Makes this pane the active one; nothing for the secondary pane while the editor is not split,
    // and no change is announced when it already is.
    void activatePane();

    // What the pane holds, read afresh from the store.
    QList<AgentSession> paneSessions() const;
    QList<OpenFile> paneOpenFiles() const;
    // The selected session when it is one of this pane's, else the pane's last session.
    std::optional<QUuid> displayedSessionId() const;
    std::optional<AgentSession> displayedSession() const;
    std::optional<Agent> paneSelectedAgent() const;
    // The pane has an agent selected that none of its sessions runs, and no session of it selected.
    bool selectedAgentNeedsStart() const;
    PaneVisibility visibility() const;
    bool canResumeDisplayedSession() const;

    PaneTerminalLayer* terminalLayer() const { return m_terminalLayer; }
    // The centre content now in front, or none when nothing is shown.
    QWidget* frontContent() const;

signals:
    void startAgentRequested(const Agent& agent);
    void resumeSessionRequested(const QUuid& sessionId);

private:
    void refresh();
    // Creates a layer when it becomes present, deletes it when it stops being present.
    template <typename Make>
    void keepLayer(QPointer<QWidget>& layer, bool present, Make make);

    Store m_store;
    const PaneID m_paneId;
    QHBoxLayout* m_tabStripRow = nullptr;
    QWidget* m_centre = nullptr;
    PaneTerminalLayer* m_terminalLayer = nullptr;
    QPointer<QWidget> m_chatLayer;
    std::optional<QUuid> m_chatLayerSessionId;
    QPointer<QWidget> m_startLayer;
    NoSelectionPlaceholder* m_emptyLayer = nullptr;
    QPointer<QWidget> m_orgChartLayer;
    QPointer<QWidget> m_agentEditorLayer;
    QPointer<QWidget> m_skillEditorLayer;
    QPointer<QWidget> m_scheduleEditorLayer;
    QPointer<QWidget> m_settingsLayer;
    QPointer<QWidget> m_fileEditorLayer;
    // The session shown at the last refresh, whose process changes redraw the view.
    std::optional<QUuid> m_watchedSessionId;
};
