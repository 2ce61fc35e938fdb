#pragma once

#include "IMETerminalView.h"
#include "RuntimeClock.h"
#include "SessionScreens.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Keeps one session terminal made ahead of time. Building the emulator (its screens, scroll-back, search
// bar, font and colours) is most of what a session's start costs the GUI thread; made on a turn of its
// own while the application is idle, a start only takes it and the window can repaint in between.
class TerminalReserve : public SessionScreens {
public:
    // How long after a terminal is taken the next one is made: the new tab's first paint and its
    // child's first output come first.
    static constexpr std::chrono::milliseconds kRefillDelay{500};

    // `prepare` sets a new terminal up as a session's is (font, scroll-back, colours), so that the
    // session's own set-up finds nothing left to change unless the settings changed meanwhile.
    explicit TerminalReserve(RuntimeClock& clock, std::function<void(IMETerminalView&)> prepare = {});
    ~TerminalReserve() override;

    // The terminal made ahead, or a new one when none is ready; the caller owns it. Another is made
    // kRefillDelay later. Null where the terminal library cannot be loaded.
    IMETerminalView* take() override;
    // Makes the spare terminal now, unless one is ready; says whether it made one.
    bool fill() override;
    bool hasSpare() const { return bool(m_spare); }

private:
    IMETerminalView* make();
    // Gives `terminal` the size of the last taken terminal that is on screen.
    void sizeLikeLastShown(IMETerminalView& terminal) const;

    RuntimeClock& m_clock;
    std::function<void(IMETerminalView&)> m_prepare;
    std::unique_ptr<IMETerminalView> m_spare;
    // The terminals handed out that still exist, oldest first.
    std::vector<QPointer<IMETerminalView>> m_taken;
    std::unique_ptr<RuntimeTimer> m_refill;
};
