#pragma once

#include <csignal>
#include <ctime>

#include <pthread.h>

// A write to a child that no longer reads its input raises SIGPIPE, which would end the app. While one
// of these lives, the signal is held for the calling thread, and a raised one is taken back unseen when
// it goes; the write itself then fails with EPIPE.
class HeldBrokenPipeSignal {
public:
    HeldBrokenPipeSignal()
    {
        sigemptyset(&m_brokenPipe);
        sigaddset(&m_brokenPipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &m_brokenPipe, &m_previousMask);
    }
    ~HeldBrokenPipeSignal()
    {
        if (!sigismember(&m_previousMask, SIGPIPE)) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE)) {
                const timespec now {};
                ::sigtimedwait(&m_brokenPipe, nullptr, &now);
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
    HeldBrokenPipeSignal(const HeldBrokenPipeSignal&) = delete;
    HeldBrokenPipeSignal& operator=(const HeldBrokenPipeSignal&) = delete;

private:
    sigset_t m_brokenPipe;
    sigset_t m_previousMask;
};
