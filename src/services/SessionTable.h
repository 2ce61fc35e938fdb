#pragma once

#include "Session.h"

#include <QUuid>

#include <map>
#include <memory>

// The sessions of the run by session id, as the process manager and the parts that work for it (the
// starter's target, the turn tracker, the resume-id probe) reach them. Used on the GUI thread only.
class SessionTable {
public:
    // The session stored under the id; none for an unknown one.
    Session* find(const QUuid& sessionId) const;
    // The session under the id, made empty when there is none yet.
    Session& obtain(const QUuid& sessionId);
    // Takes the session out of the table; none for an unknown id.
    std::unique_ptr<Session> take(const QUuid& sessionId);

    // Calls `visit(sessionId, session)` for every session, in the order of their ids. `visit` may not
    // add or remove sessions.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        for (const auto& [sessionId, session] : m_sessions)
            visit(sessionId, *session);
    }

private:
    std::map<QUuid, std::unique_ptr<Session>> m_sessions;
};
