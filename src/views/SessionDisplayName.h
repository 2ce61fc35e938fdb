#pragma once

#include "AgentSession.h"

#include <QList>
#include <QString>

// The one rule by which a session's tab and its sidebar row are named: the user's name for it; else,
// for a creation session, its agent name; else, while more than one open session (creation sessions
// aside) runs the same agent, the agent name with " #n" for its place among them in tab order; else
// the agent name. Sessions with a name of their own still count, so renaming one never renumbers the
// others.
class SessionDisplayName {
public:
    static QString of(const AgentSession& session, const QList<AgentSession>& activeSessions);
};
