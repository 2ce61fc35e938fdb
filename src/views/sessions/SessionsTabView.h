#pragma once

#include "AgentSession.h"
#include "controls/KeyedWidgets.h"
#include "lists/RefreshOnce.h"
#include "lists/SidebarListPages.h"
#include "SessionRecord.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

class AddIconButton;
class Catalogues;
class SessionHistoryReader;
class MemoryState;
class Navigation;
class PanesState;
class PresetState;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SessionPresetRowView;
class SessionRowView;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class SidebarState;
class WorkspaceScope;

// The Sessions tab: the open agent sessions ("Active"), the session presets and the latest past
// sessions that can be resumed, grouped by time ("History"); or, with none of them, an empty state
// whose button starts a session. It follows the store and the process manager as they change.
class SessionsTabView : public QWidget {
    Q_OBJECT
public:
    // The store's objects the tab shows and calls, built by its parent.
    struct Store {
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        PanesState& panes;
        PresetState& presets;
        const SessionHistoryReader& history;
        MemoryState& memory;
        Catalogues& catalogues;
        WorkspaceScope& scope;
        Navigation& navigation;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
    };

    SessionsTabView(const Store& store, SidebarState& sidebar, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    // The rows as shown, top to bottom.
    QList<SessionRowView*> sessionRows() const;
    QList<SessionPresetRowView*> presetRows() const;
    // The history group labels and their records' ids, as shown.
    QList<QPair<QString, QList<QUuid>>> historyGroups() const;
    // The button that opens the new-session popover, or starts a session at once without agents.
    QPushButton* visibleNewSessionButton() const;
    AddIconButton* visibleAddButton() const;

    // Builds the tab from the store now rather than on the next turn of the event loop.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void refreshActive(const QList<AgentSession>& sessions);
    void refreshPresets();
    void refreshHistory(const QList<SessionRecord>& records);
    void retranslate();
    // Colours the tab's own texts and symbols for the palette in use; rows colour themselves.
    void applyColours();
    void newSessionButtonClicked();
    void presentPopover(bool inlinePopover);

    Store m_store;
    SidebarState& m_sidebar;
    RefreshOnce m_refreshOnce {this, [this] { refresh(); }};

    QStackedLayout* m_pages;
    SidebarListPages::EmptyState m_empty;
    QScrollArea* m_listPage;

    QWidget* m_activeSection;
    QLabel* m_activeHeader;
    AddIconButton* m_activeAddButton;
    KeyedWidgets<QUuid, SessionRowView> m_sessionRows {QBoxLayout::TopToBottom};

    QWidget* m_activePlaceholder;
    AddIconButton* m_placeholderAddButton;
    SidebarListPages::EmptyState m_placeholderEmpty;

    QWidget* m_presetsSection;
    QLabel* m_presetsHeader;
    KeyedWidgets<QUuid, SessionPresetRowView> m_presetRows {QBoxLayout::TopToBottom};

    QWidget* m_historySection;
    QLabel* m_historyHeader;
    QWidget* m_historyGroups = nullptr;
    QVBoxLayout* m_historyLayout;
    QPushButton* m_viewAllButton;
    // What the history groups were last built from; an unchanged history is not rebuilt.
    QList<SessionRecord> m_shownHistory;
    QSet<QUuid> m_shownExtracting;
    QString m_shownLanguage;
    QList<QPair<QString, QList<QUuid>>> m_historyGroupIds;

    QPointer<QWidget> m_popover;
};
