#pragma once

#include "Agent.h"
#include "CreationType.h"
#include "PaneID.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class SessionLauncher;
class SessionProcesses;
class QGraphicsOpacityEffect;
class ElidedLabel;
class QLabel;
class QPushButton;
class QToolButton;
class SessionTerminal;
class TerminalHostView;

// The terminal of a pane: the displayed session's terminal with an attach-file button, a creation
// banner above it and a memory or resume banner below it; or, while the pane's selected agent has no
// session, the dimmed terminal under a panel that starts the agent.
class PaneTerminalLayer : public QWidget {
    Q_OBJECT
public:
    enum class BottomBanner { None, SavingMemories, Resume };

    // What the layer shows; the pane view works it out from the store.
    struct Content {
        std::optional<QUuid> sessionId;
        // Set for the start form: the agent the panel offers to start.
        std::optional<Agent> agentToStart;
        bool showCreationBanner = false;
        CreationType creationKind = CreationType::Agent;
        BottomBanner bottomBanner = BottomBanner::None;
    };

    PaneTerminalLayer(SessionProcesses& sessionProcesses, SessionLauncher& launcher, PaneID paneId,
                      QWidget* parent = nullptr);

    void setContent(const Content& content);
    const Content& content() const { return m_content; }
    TerminalHostView* host() const { return m_host; }

    // Asks for files and types their paths into the displayed session.
    void openFileAttachPanel();
    // Types the paths as the attach panel does: each path as it is (control characters taken out, so
    // that a file name can neither submit a line nor end a paste), each as its own paste while the
    // program asks for pastes, separated by one space.
    static void typeAttachedPaths(SessionTerminal& terminal, const QStringList& paths);

signals:
    void startAgentRequested(const Agent& agent);
    void resumeSessionRequested(const QUuid& sessionId);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();

    SessionProcesses& m_sessionProcesses;
    SessionLauncher& m_launcher;
    Content m_content;
    TerminalHostView* m_host = nullptr;
    QGraphicsOpacityEffect* m_dimming = nullptr;
    QToolButton* m_attachButton = nullptr;
    QWidget* m_creationBanner = nullptr;
    ElidedLabel* m_creationText = nullptr;
    ElidedLabel* m_creationExample = nullptr;
    QPushButton* m_cancelCreationButton = nullptr;
    QWidget* m_memoryBanner = nullptr;
    QWidget* m_resumeBanner = nullptr;
    QLabel* m_resumeText = nullptr;
    QPushButton* m_resumeButton = nullptr;
    QWidget* m_startPanel = nullptr;
    QLabel* m_startAgentName = nullptr;
    QPushButton* m_startButton = nullptr;
};
