#pragma once

#include "controls/KeyedWidgets.h"
#include "lists/RefreshOnce.h"
#include "lists/SidebarListPages.h"

#include <QUuid>
#include <QWidget>

class AddIconButton;
class Navigation;
class PanesState;
class PresetState;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class ShellPresetRowView;
class ShellRowView;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class SidebarState;
class WorkspaceScope;

// The Shells tab: the open plain shells ("Active", with the menu that starts new ones) and the shell
// presets; or, with neither, an empty state whose "New Shell" button offers the same menu. It follows
// the store and the process manager as they change.
class ShellsTabView : public QWidget {
    Q_OBJECT
public:
    // The store's objects the tab shows and calls, built by its parent.
    struct Store {
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        PresetState& presets;
        PanesState& panes;
        WorkspaceScope& scope;
        Navigation& navigation;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
    };

    ShellsTabView(const Store& store, SidebarState& sidebar, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    bool isShowingActiveHeader() const;
    QList<ShellRowView*> shellRows() const;
    QList<ShellPresetRowView*> presetRows() const;
    // The button that opens the new-shell menu where the tab shows one.
    QAbstractButton* visibleNewShellButton() const;

    // Builds the tab from the store now rather than on the next turn of the event loop.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void refreshShells();
    void refreshPresets();
    void retranslate();
    void applyColours();
    void popUpNewShellMenu(QAbstractButton* button);

    Store m_store;
    SidebarState& m_sidebar;
    RefreshOnce m_refreshOnce {this, [this] { refresh(); }};

    QStackedLayout* m_pages;
    SidebarListPages::EmptyState m_empty;
    QScrollArea* m_listPage;

    QLabel* m_activeHeader;
    AddIconButton* m_addButton;
    QWidget* m_shellsSection;
    KeyedWidgets<QUuid, ShellRowView> m_shellRows {QBoxLayout::TopToBottom};
    QWidget* m_presetsSection;
    QLabel* m_presetsHeader;
    KeyedWidgets<QUuid, ShellPresetRowView> m_presetRows {QBoxLayout::TopToBottom};
};
