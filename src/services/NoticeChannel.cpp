/*
 * Runs the listener while holding the lock, so a listener must not call either method itself.
 */
#include "NoticeChannel.h"

void NoticeChannel::listen(Listener listener)
{
    const std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void NoticeChannel::tell(const QString& message) const
{
    const std::lock_guard lock(m_mutex);
    if (m_listener)
        m_listener(message);
}
