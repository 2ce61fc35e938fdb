#pragma once

#include "creation/DuplicateSheet.h"

#include <QObject>
#include <QPointer>

class AppState;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

// The window's menu commands: saving and reverting, file creation, the appearance, the split editor,
// duplicating, starting an agent, closing the current tab and choosing session tabs 1 to 9. They act on
// the store and, through it, on its active pane; titles and enabled states follow the store.
//
// Shortcuts never take a plain Ctrl+letter, which a focused terminal's program needs: a Mac command
// key becomes Ctrl+Shift, command+shift becomes Ctrl+Alt+Shift and the tab numbers Alt+digit. Every
// key text shown comes from the bound action.
//
// Every command calls the store's operation itself; only Duplicate of an agent or skill opens a
// sheet, which asks where the copy goes.
class AppCommands : public QObject {
    Q_OBJECT
public:
    explicit AppCommands(AppState& appState, QObject* parent = nullptr);

    // Adds the commands to the bar's "File" and "View" menus, making either when the bar has none.
    void install(QMenuBar* menuBar);

    QAction* saveAction() const { return m_save; }
    QAction* revertAction() const { return m_revert; }
    QAction* newFileAction() const { return m_newFile; }
    QAction* newFolderAction() const { return m_newFolder; }
    QAction* splitAction() const { return m_split; }
    QAction* duplicateAction() const { return m_duplicate; }
    QAction* startAgentAction() const { return m_startAgent; }
    QAction* closeTabAction() const { return m_closeTab; }
    QAction* tabAction(int number) const;
    QList<QAction*> appearanceActions() const;
    QList<QAction*> allActions() const;

    // Close Tab is disabled when the active pane's centre shows the terminal without a selected
    // session, or a file without a selected file. It closes the tab in front: the org chart or the
    // settings page when shown, never a session tab behind them.
    static bool closeTabDisabled(const AppState& appState);
    // Duplicate is disabled when the active pane has no selected session and no agent or skill is
    // selected.
    static bool duplicateDisabled(const AppState& appState);

    // The command actions, run by the menu items and callable directly.
    void save();
    void revert();
    void duplicate();
    void startAgent();
    void closeTab();
    void toggleSplit();

    // Re-reads titles and enabled states from the store.
    void refresh();

    // The duplicate sheet while it is open, else none.
    DuplicateSheet* duplicateSheet() const { return m_duplicateSheet; }

private:
    QAction* makeAction(const QString& title, const QList<QKeySequence>& keys);
    void buildAppearanceGroup();
    void showAppearance();
    void presentDuplicateSheet(DuplicateTarget target);

    AppState& m_appState;
    // The window the commands were installed in: the parent of their prompts.
    QWidget* m_window = nullptr;
    QPointer<DuplicateSheet> m_duplicateSheet;
    QAction* m_save = nullptr;
    QAction* m_revert = nullptr;
    QAction* m_newFile = nullptr;
    QAction* m_newFolder = nullptr;
    QActionGroup* m_appearance = nullptr;
    QAction* m_split = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_startAgent = nullptr;
    QAction* m_closeTab = nullptr;
    QList<QAction*> m_tabs;
};
