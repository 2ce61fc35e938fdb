#pragma once

#include <QWidget>

class AgentDefinitionCard;
class AppState;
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
    explicit AgentInspectorView(AppState& store, QWidget* parent = nullptr);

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

    AppState& m_store;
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
