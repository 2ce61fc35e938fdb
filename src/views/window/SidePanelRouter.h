#pragma once

#include <QWidget>

#include <functional>

class PanesState;
class WindowState;
class QStackedLayout;

// The right-hand panel: the skill inspector while the active pane has a skill selected, else the
// agent inspector (also when nothing is selected). Both inspectors are kept once made; only one is
// shown. An inspector given as a factory is made the first time it is shown or asked for, so that the
// window's start does not build one that is not on screen.
class SidePanelRouter : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    SidePanelRouter(PanesState& panes, WindowState& window, QWidget* parent = nullptr);

    // Puts an inspector in place of the current one of its kind, which is deleted; the router owns it.
    void setAgentInspector(QWidget* inspector);
    void setSkillInspector(QWidget* inspector);
    // The same, made by `make` when it is first shown or asked for.
    void setAgentInspector(Factory make);
    void setSkillInspector(Factory make);

    // Each makes its inspector when it has only been promised so far.
    QWidget* agentInspector();
    QWidget* skillInspector();
    QWidget* currentInspector() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Slot {
        QWidget* widget = nullptr;
        Factory make;
    };
    void replace(Slot& slot, QWidget* inspector);
    QWidget* made(Slot& slot);
    void route();

    PanesState& m_panes;
    WindowState& m_window;
    QStackedLayout* m_stack;
    Slot m_agentInspector;
    Slot m_skillInspector;
};
