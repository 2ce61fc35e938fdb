#pragma once

#include "AgentProcessStatus.h"
#include "AgentSession.h"
#include "CLIProviderType.h"
#include "controls/KeyedWidgets.h"
#include "OpenFile.h"
#include "PaneID.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class FileOperations;
class FileTabsState;
class Navigation;
class PanesState;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;
class QScrollArea;
class StripTab;

// The strip of tabs along a pane's top edge: its session tabs (state symbol, name, number badge, close
// button; renamed in place, reordered by dragging, with a menu of session actions), the org-chart,
// agent, skill, skill-file, schedule and settings tabs, the open files of the pane, the sort switch
// and the schedule-editor menu. The strip keeps only its rename and drag state; everything it shows
// is read from the store, and every change goes to a store operation. A change of the store updates
// the tabs in place, moving the existing tab widgets, so a drag running from one of them survives the
// reorder it causes; a change of the sessions touches only the session tabs, one of the open files only
// the file tabs, and a tab whose look did not change is left as it is.
//
// Store operations the store does not offer yet are announced by the signals below; the pane view
// connects each to the store operation of the same name.
class PaneTabStrip : public QWidget {
    Q_OBJECT
public:
    // The store's objects the strip shows and calls, built by its pane.
    struct Store {
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        FileTabsState& fileTabs;
        PanesState& panes;
        Navigation& navigation;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
        FileOperations& files;
    };

    PaneTabStrip(const Store& store, PaneID paneId, QWidget* parent = nullptr);

    PaneID paneId() const { return m_paneId; }

    QString sessionDisplayName(const AgentSession& session) const;
    AgentProcessStatus sessionStatus(const QUuid& sessionId) const;
    // The ids of the tabs in the strip, left to right: sessions, editor tabs (by their kind's name,
    // as a name-based uuid) and files.
    QList<QUuid> shownTabIds() const;
    // The session tab of that id, or null.
    QWidget* sessionTab(const QUuid& sessionId) const;
    QWidget* fileTab(const QUuid& fileId) const;
    // Lists every tab when they do not all fit the strip; hidden while they do.
    QToolButton* overflowButton() const { return m_overflowButton; }

    // Inline rename of a session tab.
    void startRename(const QUuid& sessionId);
    void commitRename();
    void cancelRename();
    bool isRenaming() const { return m_renamingSessionId.has_value(); }
    QLineEdit* renameField() const;

    // The menu of a session tab, as its right click shows it.
    QMenu* sessionMenu(const AgentSession& session, QWidget* parent);

    // The live reorder a drag makes when it enters another tab of its kind (the store's operations).
    void reorderSessions(const QUuid& draggedId, const QUuid& targetId);
    void reorderFiles(const QUuid& draggedId, const QUuid& targetId);

signals:
    void renameSessionRequested(const QUuid& sessionId, const QString& name);
    void resumeSessionRequested(const QUuid& sessionId);
    void duplicateSessionRequested(const QUuid& sessionId, std::optional<CLIProviderType> provider);
    void closeAgentEditorRequested();
    void closeSkillEditorRequested();
    void closeScheduleEditorRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Turns the wheel over the tabs into a sideways scroll.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class StripTab;

    void refresh();
    void refreshSessionTabs();
    void refreshFileTabs();
    void refreshEditorTabs();
    // The order of the file and editor groups, the sort switch and the schedule menu's button.
    void refreshControls();
    StripTab* makeSessionTab(const QUuid& sessionId);
    StripTab* makeFileTab(const QUuid& fileId);
    void activatePane();
    // The pane's sessions in the order the strip shows them (the store's sorted order while sorting).
    QList<AgentSession> paneSessions() const;
    std::optional<AgentSession> activeSession(const QUuid& sessionId) const;
    // The keys that select the session's tab, or nothing past the ninth tab.
    QString badgeText(const QUuid& sessionId) const;
    void showStateIcon(StripTab* tab, const AgentSession& session);
    void beginDrag(StripTab* tab);
    void rebuildScheduleMenu();
    // The tabs left to right.
    QList<StripTab*> shownTabs() const;
    // Once the tabs are laid out: the overflow button while they do not fit, and the selected tab
    // scrolled into view.
    void followOverflow();
    // The tab's left edge in the scrolled row.
    int tabLeft(const StripTab* tab) const;
    // Scrolls the least that shows the whole tab.
    void scrollIntoView(const StripTab* tab);
    // Scrolls to the start of the tab `steps` tabs on (negative: back).
    void scrollByTabs(int steps);
    void showWholeTabsOnly();
    void rebuildOverflowMenu(QMenu* menu);

    Store m_store;
    PaneID m_paneId;
    // The session tabs, then the editor tabs and the files (the files first while sorting), each group in
    // a layout of its own.
    QHBoxLayout* m_row = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_overflowButton = nullptr;
    QWidget* m_editorGroup = nullptr;
    QWidget* m_fileGroup = nullptr;
    QToolButton* m_sortButton = nullptr;
    QToolButton* m_scheduleButton = nullptr;
    QMenu* m_scheduleMenu = nullptr;
    KeyedWidgets<QUuid, StripTab> m_sessionTabs {QBoxLayout::LeftToRight};
    KeyedWidgets<QUuid, StripTab> m_fileTabs {QBoxLayout::LeftToRight};
    // By the kind of editor tab.
    KeyedWidgets<QString, StripTab> m_editorTabs {QBoxLayout::LeftToRight};
    std::optional<QUuid> m_renamingSessionId;
    std::optional<QUuid> m_draggingSessionId;
    std::optional<QUuid> m_draggingFileId;
    // What the wheel turned short of a notch, kept for the next turn.
    int m_wheelTurn = 0;
};
