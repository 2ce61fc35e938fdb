#pragma once

#include <QKeySequence>
#include <QString>
#include <QUuid>
#include <QList>

#include <optional>

struct AgentSession;

// The keys that select the first nine open sessions (both panes, shells included, in tab order).
// A terminal needs its Ctrl keys, so these are Alt+1 to Alt+9; every place that shows or binds them
// asks here.
class TabShortcutKeys {
public:
    static constexpr int count = 9;

    // The keys of the tab at 1-based `position`, 1 to 9.
    static QKeySequence sequence(int position);
    // The keys as the user reads them, for example "Alt+3".
    static QString text(int position);
    // The session's 1-based position among the open sessions when it is one of the first nine.
    static std::optional<int> position(const QUuid& sessionId, const QList<AgentSession>& activeSessions);
};
