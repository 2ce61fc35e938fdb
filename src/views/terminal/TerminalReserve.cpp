#include "TerminalReserve.h"

#include "IMETerminalView.h"

TerminalReserve::TerminalReserve(RuntimeClock& clock, std::function<void(IMETerminalView&)> prepare)
    : m_clock(clock),
      m_prepare(std::move(prepare)),
      m_refill(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { fill(); }))
{
}

TerminalReserve::~TerminalReserve() = default;

IMETerminalView* TerminalReserve::take()
{
    m_refill->start(kRefillDelay);
    if (m_spare)
        return m_spare.release();
    return make();
}

bool TerminalReserve::fill()
{
    if (m_spare)
        return false;
    m_spare.reset(make());
    return true;
}

IMETerminalView* TerminalReserve::make()
{
    auto* terminal = new IMETerminalView(m_clock);
    if (m_prepare)
        m_prepare(*terminal);
    // Styled now rather than when it is first shown.
    terminal->ensurePolished();
    return terminal;
}
