#pragma once

#include "panes/CenterPaneArea.h"

#include <QString>
#include <QWidget>

class AppState;
class FileCreationShortcuts;
class SidebarView;
class SidePanelRouter;
class SidePanels;
class TopBarView;

// The root of the main window: the top bar over a divider line, and below it the sidebar (240 px),
// the centre area taking the rest, and the inspector (400 px); the toast at the bottom centre; the
// "Error" and "File Changed on Disk" alerts and the new-item name prompt; the window title; the
// new-file and new-folder keys.
//
// The panel flags live in sidePanels(); hiding a panel gives its width (and its divider) to the centre
// area.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 240;
    static constexpr int inspectorWidth = 400;

    explicit ContentView(AppState& store, QWidget* parent = nullptr);

    // The store's objects a centre pane shows and calls.
    static CenterPaneArea::Store paneStore(AppState& store);

    TopBarView* topBar() const { return m_topBar; }
    SidebarView* sidebar() const { return m_sidebar; }
    CenterPaneArea* centerArea() const { return m_centerArea; }
    SidePanelRouter* inspector() const { return m_inspector; }

    SidePanels& sidePanels() const { return *m_panels; }
    FileCreationShortcuts& fileCreationShortcuts() const { return *m_shortcuts; }

    // "<what the active pane works on> — Brindlow", or "Brindlow".
    QString title() const { return m_title; }

signals:
    void titleChanged(const QString& title);

private:
    void connectTopBar();
    void updateTitle();

    AppState& m_store;
    SidePanels* m_panels;
    TopBarView* m_topBar;
    QWidget* m_sidebarColumn;
    SidebarView* m_sidebar;
    QWidget* m_sidebarDivider;
    CenterPaneArea* m_centerArea;
    QWidget* m_inspectorDivider;
    SidePanelRouter* m_inspector;
    FileCreationShortcuts* m_shortcuts;
    QString m_title;
};
