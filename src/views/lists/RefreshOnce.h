#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

// Rebuilds a list once on the next pass of the event loop, however many store changes ask for it in
// this one; a rebuild made directly meanwhile (done()) makes the queued one unnecessary.
class RefreshOnce {
public:
    RefreshOnce(QObject* owner, std::function<void()> refresh) : m_owner(owner), m_refresh(std::move(refresh)) {}

    void ask()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                if (m_pending)
                    m_refresh();
            },
            Qt::QueuedConnection);
    }

    // Called by the rebuild itself.
    void done() { m_pending = false; }

private:
    QObject* m_owner;
    std::function<void()> m_refresh;
    bool m_pending = false;
};
