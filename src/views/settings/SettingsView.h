#pragma once

#include "L10n.h"
#include "SettingsTab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CodexSkillSync;
class EditorPreferences;
class MemoryState;
class NotificationHooks;
class SkillUsageState;
class WorkspaceScope;
class QScrollArea;
class QVBoxLayout;
class SettingsTabButton;

// The settings page a pane shows in its centre: a column of tabs on the left and, on the right, the
// section of the selected tab. The page stores nothing itself: every control of a section writes its
// setting the moment it changes. A new page starts on General; the page keeps its tab while the pane
// shows another tab and is built anew when the pane's settings tab is opened again.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // What the sections show and change.
    struct Store {
        WorkspaceScope& scope;
        EditorPreferences& preferences;
        SkillUsageState& skillUsage;
        const CodexSkillSync& codexSync;
        const NotificationHooks& notificationHooks;
        const MemoryState& memory;
    };

    explicit SettingsView(const Store& store, QWidget* parent = nullptr);

    SettingsTab selectedTab() const { return m_selectedTab; }
    // Shows the tab's section, built afresh; choosing the selected tab changes nothing.
    void selectTab(SettingsTab tab);
    QWidget* currentSection() const { return m_section; }
    QList<SettingsTabButton*> tabButtons() const { return m_tabButtons; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSection(SettingsTab tab);
    void showSection();
    // Builds the section again once the current event is handled: a language change may arrive from
    // one of the section's own controls, which must not be deleted while it is still at work.
    void rebuildSoon();
    void showTabLabels();
    // Shares the pane's width out: the content column's margins and the section's flexible fields give
    // way first, the tab column only when the section would otherwise be cut.
    void fitColumns();
    void fitMargins();

    Store m_store;
    SettingsTab m_selectedTab = SettingsTab::General;
    L10n m_sectionLanguage;
    QList<SettingsTabButton*> m_tabButtons;
    QWidget* m_page = nullptr;
    QWidget* m_tabColumn = nullptr;
    QScrollArea* m_contentScroll = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    QVBoxLayout* m_sectionSlot = nullptr;
    QPointer<QWidget> m_section;
    bool m_rebuildPosted = false;
};
