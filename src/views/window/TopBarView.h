#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class GitState;
class Navigation;
class PanesState;
class RuntimeClock;
class WorkspaceScope;
class QHBoxLayout;
class QMenu;
class QToolButton;

// The 32-pixel bar along the window's top edge: the workspace scope chooser and, for a git work tree,
// the git controls in its middle; the sidebar, split, inspector and settings buttons at its right end.
// The two panel flags belong to the window; the bar shows them and asks for their change.
class TopBarView : public QWidget {
    Q_OBJECT
public:
    // Picks a folder to open as a project, or nothing when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& message)>;

    TopBarView(WorkspaceScope& scope, GitState& git, PanesState& panes, Navigation& navigation, RuntimeClock& clock,
               QWidget* parent = nullptr);

    bool showSidebar() const { return m_showSidebar; }
    void setShowSidebar(bool shown);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool shown);

    // The row the git controls go into; shown only while the scope's folder is a git work tree, and
    // empty until the first such folder is shown.
    QHBoxLayout* gitControlsLayout() const { return m_gitLayout; }

    // Asks for a folder and opens it as a project.
    void openProjectViaPanel();
    // Replaces the folder dialog (tests choose without a window).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QToolButton* projectMenuButton() const { return m_projectButton; }
    QMenu* projectMenu() const { return m_projectMenu; }
    QToolButton* sidebarButton() const { return m_sidebarButton; }
    QToolButton* splitButton() const { return m_splitButton; }
    QToolButton* inspectorButton() const { return m_inspectorButton; }
    QToolButton* settingsButton() const { return m_settingsButton; }

signals:
    void showSidebarChanged(bool shown);
    void showInspectorChanged(bool shown);
    // Store operations the window connects to the store's operations of the same names.
    void selectHomeRequested();
    void selectAllRequested();
    void openSecondaryPaneRequested();
    void closeSecondaryPaneRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void rebuildProjectMenu();
    void placeLayers();
    void ensureGitControls();
    QToolButton* makeIconButton();

    WorkspaceScope& m_scope;
    GitState& m_git;
    PanesState& m_panes;
    Navigation& m_navigation;
    RuntimeClock& m_clock;
    bool m_showSidebar = true;
    bool m_showInspector = false;
    FolderChooser m_chooseFolder;
    QWidget* m_centreRow = nullptr;
    QWidget* m_rightRow = nullptr;
    QToolButton* m_projectButton = nullptr;
    QMenu* m_projectMenu = nullptr;
    QWidget* m_gitControls = nullptr;
    QHBoxLayout* m_gitLayout = nullptr;
    QToolButton* m_sidebarButton = nullptr;
    QToolButton* m_splitButton = nullptr;
    QToolButton* m_inspectorButton = nullptr;
    QToolButton* m_settingsButton = nullptr;
};
