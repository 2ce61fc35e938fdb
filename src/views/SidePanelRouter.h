#pragma once

#include <QWidget>

class AppState;
class QStackedLayout;

// The right-hand panel: the skill inspector while the active pane has a skill selected, else the
// agent inspector (also when nothing is selected). Both inspectors are kept; only one is shown.
class SidePanelRouter : public QWidget {
    Q_OBJECT
public:
    explicit SidePanelRouter(AppState& store, QWidget* parent = nullptr);

    // Puts an inspector in place of the current one of its kind, which is deleted; the router owns it.
    void setAgentInspector(QWidget* inspector);
    void setSkillInspector(QWidget* inspector);

    QWidget* agentInspector() const { return m_agentInspector; }
    QWidget* skillInspector() const { return m_skillInspector; }
    QWidget* currentInspector() const;

private:
    void replace(QWidget*& slot, QWidget* inspector);
    void route();

    AppState& m_store;
    QStackedLayout* m_stack;
    QWidget* m_agentInspector;
    QWidget* m_skillInspector;
};
