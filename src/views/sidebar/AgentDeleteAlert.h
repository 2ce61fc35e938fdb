#pragma once

#include "Agent.h"
#include "L10n.h"

#include <QString>

#include <functional>

class AppState;
class QMessageBox;
class QWidget;

// Asks before an agent's definition file is deleted. Delete closes the agent's sessions, removes the
// file and drops the agent from the list; Cancel changes nothing.
class AgentDeleteAlert {
public:
    static QString title(const L10n& l10n);
    // Always English, as the file-system wording of the other delete alerts.
    static QString message(const Agent& agent);

    // A window-modal alert over `parent`, not shown yet; it deletes itself when answered and calls
    // `done` after acting on the answer.
    static QMessageBox* create(QWidget* parent, AppState& state, const Agent& agent, const L10n& l10n,
                               std::function<void()> done);
};
