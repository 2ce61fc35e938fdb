#pragma once

#include <QtGlobal>

// Counts the requests of one kind, so that a result overtaken by a newer request is dropped. Lives with
// the object that takes the results and is used on its thread only.
class NewestRequest {
public:
    using Ticket = quint64;

    // A new request: what the earlier ones hand back is dropped from now on.
    Ticket next() { return ++m_newest; }
    // Drops what every request so far hands back.
    void dropAll() { ++m_newest; }
    // The newest request so far, for work whose result is taken only if no request comes after it.
    Ticket newest() const { return m_newest; }
    bool isNewest(Ticket ticket) const { return ticket == m_newest; }

private:
    Ticket m_newest = 0;
};
