#pragma once

#include "KeyboardShortcutsPopover.h"

#include <QPointer>
#include <QWidget>

class Catalogues;
class FileOperations;
class Navigation;
class PanesState;
class WindowState;
class QPushButton;
class QToolButton;
class SidebarState;

// The sidebar's last row: on the Files tab a menu that creates a file or folder or reloads the tree;
// on the Agents tab, while agents are loaded, the "Team" button that brings the org chart to the
// front of the active pane or, when it is in front, closes it; and always, at the right edge, the "?"
// button that shows the main keyboard shortcuts.
class SidebarBottomBar : public QWidget {
    Q_OBJECT
public:
    SidebarBottomBar(WindowState& window, PanesState& panes, Catalogues& catalogues, Navigation& navigation,
                     FileOperations& files, SidebarState& sidebar, QWidget* parent = nullptr);

    // The application's own commands the shortcut list ends with, from the window that holds the bar;
    // without them the list has none.
    void setWindowActions(KeyboardShortcutsPopover::WindowActions actions) { m_windowActions = actions; }

    QToolButton* newFileMenuButton() const { return m_newFileMenuButton; }
    QPushButton* teamButton() const { return m_teamButton; }
    QToolButton* shortcutsButton() const { return m_shortcutsButton; }
    // The shortcuts popover while it is open.
    KeyboardShortcutsPopover* shortcutsPopover() const { return m_shortcutsPopover; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void buildNewFileMenu();
    void toggleOrgChart();
    void showOrCloseShortcuts();

    WindowState& m_window;
    PanesState& m_panes;
    Catalogues& m_catalogues;
    Navigation& m_navigation;
    FileOperations& m_files;
    SidebarState& m_sidebar;
    QToolButton* m_newFileMenuButton;
    QPushButton* m_teamButton;
    QToolButton* m_shortcutsButton;
    QPointer<KeyboardShortcutsPopover> m_shortcutsPopover;
    KeyboardShortcutsPopover::WindowActions m_windowActions {};
};
