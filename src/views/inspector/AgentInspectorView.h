#pragma once

#include <QWidget>

class AgentDefinitionCard;
class Catalogues;
class DefinitionEditing;
class MemoryState;
class Navigation;
class PanesState;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class WindowState;
class WorkingCopies;
class ConfigurationCard;
class InspectorActionBar;
class InspectorHeader;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SessionsCard;
class ToolsCard;

// The right-hand inspector of the selected agent: a title bar, then either an empty state or the
// scrolling cards over the action bar. The cards edit the store's editing copy; only Save (or the
// store, when the selection moves on) writes it.
class AgentInspectorView : public QWidget {
    Q_OBJECT
public:
    // The store's objects it shows and calls.
    struct Store {
        WorkingCopies& copies;
        Catalogues& catalogues;
        PanesState& panes;
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        MemoryState& memory;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
        Navigation& navigation;
        WindowState& window;
        DefinitionEditing& editing;
    };

    explicit AgentInspectorView(const Store& store, QWidget* parent = nullptr);

    // Puts the memory card in its place, between the Tools card and the Schedules card; the view owns
    // it. A card given before is deleted.
    void setMemoryCard(QWidget* card);
    // The same for the Schedules card, between the memory card and the Agent Definition card.
    void setSchedulesCard(QWidget* card);

    bool isShowingEmptyState() const;
    InspectorHeader* header() const { return m_header; }
    SessionsCard* sessionsCard() const { return m_sessions; }
    ConfigurationCard* configurationCard() const { return m_configuration; }
    ToolsCard* toolsCard() const { return m_tools; }
    AgentDefinitionCard* definitionCard() const { return m_definition; }
    InspectorActionBar* actionBar() const { return m_actions; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildEmptyState();
    QWidget* buildContent();
    void placeCard(QWidget*& slot, QWidget* card, QWidget* after);
    void retranslate();
    void refresh();

    Store m_store;
    QLabel* m_title;
    QLabel* m_emptyIcon;
    QLabel* m_emptyText;
    QStackedWidget* m_pages;
    QWidget* m_emptyState;
    QWidget* m_content;
    QScrollArea* m_scroll;
    QVBoxLayout* m_cards;
    InspectorHeader* m_header;
    SessionsCard* m_sessions;
    ConfigurationCard* m_configuration;
    ToolsCard* m_tools;
    QWidget* m_memoryCard = nullptr;
    QWidget* m_schedulesCard = nullptr;
    AgentDefinitionCard* m_definition;
    InspectorActionBar* m_actions;
};
