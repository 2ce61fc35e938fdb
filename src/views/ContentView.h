#pragma once

#include <QString>
#include <QWidget>

class AppState;
class FileCreationShortcuts;
class SidePanelRouter;
class SidePanels;
class ToastView;

// The root of the main window: the top bar over a divider line, and below it the sidebar (240 px),
// the centre area taking the rest, and the inspector (400 px); the toast at the bottom centre; the
// "Error" and "File Changed on Disk" alerts and the new-item name prompt; the window title; the
// new-file and new-folder keys.
//
// The top bar, the sidebar and the centre area are slots: the centre holds the CenterPaneArea, the
// top bar and the sidebar an empty placeholder until their views are put in with the setters; the
// inspector is a SidePanelRouter whose two inspectors are put in the same way. Views placed here take
// the store and sidePanels() to read and flip the panel flags; hiding a panel gives its width (and its
// divider) to the centre area.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 240;
    static constexpr int inspectorWidth = 400;

    explicit ContentView(AppState& store, QWidget* parent = nullptr);

    // Put a view into its slot in place of what is there, which is deleted; the view is owned here.
    void setTopBar(QWidget* view);
    void setSidebar(QWidget* view);
    void setCenterArea(QWidget* view);

    QWidget* topBar() const { return m_topBar; }
    QWidget* sidebar() const { return m_sidebar; }
    QWidget* centerArea() const { return m_centerArea; }
    SidePanelRouter* inspector() const { return m_inspector; }

    SidePanels& sidePanels() const { return *m_panels; }
    FileCreationShortcuts& fileCreationShortcuts() const { return *m_shortcuts; }

    // "<what the active pane works on> — Brindlow", or "Brindlow".
    QString title() const { return m_title; }

signals:
    void titleChanged(const QString& title);

private:
    void replace(QWidget*& slot, QWidget* view);
    void connectTopBar();
    void updateTitle();

    AppState& m_store;
    SidePanels* m_panels;
    QWidget* m_topBar;
    QWidget* m_sidebarColumn;
    QWidget* m_sidebar;
    QWidget* m_sidebarDivider;
    QWidget* m_centerArea;
    QWidget* m_inspectorDivider;
    SidePanelRouter* m_inspector;
    ToastView* m_toast;
    FileCreationShortcuts* m_shortcuts;
    QString m_title;
};
