#pragma once

#include "AgentSession.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class AccentLinkButton;
class Catalogues;
class Navigation;
class PanesState;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class WindowState;
class InspectorCard;
class QPushButton;
class QVBoxLayout;
class SessionRow;

// The inspector's Sessions card: the open sessions of the selected agent in both panes, and the
// button that starts another one.
class SessionsCard : public QWidget {
    Q_OBJECT
public:
    // The store's objects it shows and calls.
    struct Store {
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        Catalogues& catalogues;
        PanesState& panes;
        SessionActions& sessionActions;
        SessionLauncher& launcher;
        Navigation& navigation;
        WindowState& window;
    };

    explicit SessionsCard(const Store& store, QWidget* parent = nullptr);

    // The tabs of the agent, creation tabs left out, in tab order.
    static QList<AgentSession> sessionsOf(const QList<AgentSession>& tabs, const QUuid& agentId);
    // "name #n" (counted from 1) while the agent has more than one session, else the name alone.
    static QString rowLabel(const AgentSession& session, int index, int count);

    QList<SessionRow*> rows() const;
    QPushButton* startButton() const { return m_start; }
    AccentLinkButton* newButton() const { return m_new; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void refresh();
    void startSession();
    void showSession(const QUuid& sessionId);

    Store m_store;
    InspectorCard* m_card;
    QVBoxLayout* m_rows;
    QPushButton* m_start;
    AccentLinkButton* m_new;
};
