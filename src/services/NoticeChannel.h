#pragma once

#include <QString>

#include <functional>
#include <mutex>

// Carries messages for the user (a file refused, and what to do about it) from the worker that met
// them to whoever listens: the window's file notices. Safe to use from any thread; a listener is
// called on the thread that tells, so it should only post the message on.
class NoticeChannel {
public:
    using Listener = std::function<void(const QString& message)>;

    // Replaces the listener; an empty one stops the telling. Once this returns, the old listener is
    // not called any more.
    void listen(Listener listener);
    void tell(const QString& message) const;

private:
    mutable std::mutex m_mutex;
    Listener m_listener;
};
