/*
 * Carries SIGTERM from the signal handler to the event loop through a pipe. The handler writes a
 * byte, the notifier sees the read end become readable, and drain() empties the pipe and emits
 * terminationRequested(). The pipe and the previous action are globals because a signal handler
 * receives no object pointer.
 */
#include "TerminationSignalNotifier.h"

#include "Logger.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_previous;

extern "C" void onTerminationSignal(int)
{
    // The handler may interrupt code that is about to read errno, so its value must survive the
    // write.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds an unread request, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void closePipe()
{
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        // The value -1 marks the pipe as unused, which lets a later instance install itself.
        fd = -1;
    }
}

}  // namespace

TerminationSignalNotifier::TerminationSignalNotifier(QObject* parent) : QObject(parent)
{
    const Logger log(QStringLiteral("Quit"));
    if (g_pipe[0] >= 0) {
        log.warning(QStringLiteral("SIGTERM is already being watched; a second watcher is not installed"));
        return;
    }
    // Non-blocking on both ends: the handler must not hang on a full pipe, and drain() must return
    // once it is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log.warning(QStringLiteral("Cannot watch SIGTERM: pipe failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        log.warning(QStringLiteral("Cannot watch SIGTERM: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        closePipe();
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalNotifier::drain);
}

TerminationSignalNotifier::~TerminationSignalNotifier()
{
    // An instance that installed nothing must leave the pipe and handler of the active one alone.
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &g_previous, nullptr);
    // The notifier goes before the descriptor it watches.
    delete m_notifier;
    m_notifier = nullptr;
    closePipe();
}

void TerminationSignalNotifier::drain()
{
    char buffer[64];
    bool received = false;
    // Requests that pile up become one signal: three waiting bytes are read together and emit
    // once.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0)
        received = true;
    if (received)
        emit terminationRequested();
}
