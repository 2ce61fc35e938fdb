#include "TerminalReserve.h"

#include "IMETerminalView.h"
#include "TerminalLibrary.h"

#include <QLayout>

#include <algorithm>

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
    IMETerminalView* terminal = m_spare ? m_spare.release() : make();
    if (!terminal)
        return nullptr;
    // The window may have changed size since the spare was made.
    sizeLikeLastShown(*terminal);
    std::erase_if(m_taken, [](const QPointer<IMETerminalView>& taken) { return taken.isNull(); });
    m_taken.emplace_back(terminal);
    return terminal;
}

bool TerminalReserve::fill()
{
    if (m_spare)
        return false;
    m_spare.reset(make());
    return bool(m_spare);
}

IMETerminalView* TerminalReserve::make()
{
    auto* terminal = TerminalLibrary::makeTerminal(m_clock);
    if (!terminal)
        return nullptr;
    sizeLikeLastShown(*terminal);
    if (m_prepare)
        m_prepare(*terminal);
    // Styled now rather than when it is first shown.
    terminal->ensurePolished();
    return terminal;
}

void TerminalReserve::sizeLikeLastShown(IMETerminalView& terminal) const
{
    // A new emulator lays its screens out for a default window. Growing them later to the pane's
    // size keeps a full-width copy of every added line on both screens for the session's life, and
    // the child starts at the wrong size only to be resized at once. Sessions mostly open where the
    // last one was shown, so the spare is laid out at that terminal's size before anything starts.
    const auto shown = std::find_if(m_taken.rbegin(), m_taken.rend(), [](const QPointer<IMETerminalView>& taken) {
        return taken && taken->isVisible();
    });
    if (shown == m_taken.rend() || (*shown)->size() == terminal.size())
        return;
    terminal.resize((*shown)->size());
    // Hidden, the emulator hears of the new size only once its layout is applied.
    if (QLayout* layout = terminal.layout())
        layout->activate();
}
