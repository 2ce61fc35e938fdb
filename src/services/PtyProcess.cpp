#include "PtyProcess.h"

#include "CStringList.h"
#include "FileDescriptor.h"
#include "ProcessDescriptor.h"
#include "SpawnPlan.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal hands out at most its line discipline's buffer (4 KiB) per read; a larger buffer would
// only hold memory for every session.
constexpr int kReadChunkBytes = 4096;
// Without a process descriptor (old kernels) the child's end is noticed by polling. The poll stands in
// for the descriptor's readiness, so it runs on a Qt timer in real time, whatever clock the delays use.
constexpr std::chrono::milliseconds kExitPollInterval {100};
constexpr int kMostFinalChunks = 64;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether any process still belongs to the session the child led (and may hold its terminal open).
bool sessionHasMembers(pid_t session)
{
    const QByteArray sessionId = QByteArray::number(session);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // After the command name: state, parent, process group, session.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields.at(3) == sessionId)
            return true;
    }
    return false;
}

void applyWindowSize(int fd, int rows, int columns)
{
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(qMax(1, rows));
    size.ws_col = static_cast<unsigned short>(qMax(1, columns));
    ::ioctl(fd, TIOCSWINSZ, &size);
}

}  // namespace

PtyProcess::PtyProcess(RuntimeClock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_drainTimer(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { stopDraining(); }))
{
}

PtyProcess::~PtyProcess()
{
    // The notifiers go before the descriptors they watch.
    delete m_readNotifier;
    delete m_writeNotifier;
    delete m_exitNotifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_pidFd >= 0)
        ::close(m_pidFd);
    if (isRunning()) {
        // Closing the terminal hangs the session up; whoever ends it, the zombie is collected off
        // this thread.
        const pid_t pid = m_pid;
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
}

Result<void> PtyProcess::start(const Launch& launch)
{
    auto fail = [&](const QString& reason) {
        return Failure(QStringLiteral("Could not start %1: %2").arg(launch.program, reason));
    };
    if (m_pid > 0)
        return fail(QStringLiteral("this terminal already runs a process"));

    FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0)
        return fail(QStringLiteral("no pseudo-terminal is available (%1)").arg(systemError(errno)));
    char slaveName[128] = {};
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0
        || ::ptsname_r(master.get(), slaveName, sizeof slaveName) != 0)
        return fail(QStringLiteral("the pseudo-terminal could not be prepared (%1)").arg(systemError(errno)));

    // Held open until the child has its own copy, so the terminal settings below stay in place.
    FileDescriptor slave(::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave.get() < 0)
        return fail(QStringLiteral("the pseudo-terminal could not be opened (%1)").arg(systemError(errno)));
    struct termios settings = {};
    if (::tcgetattr(slave.get(), &settings) == 0) {
        // Line editing in the child's terminal treats input as UTF-8, and Backspace sends DEL.
        settings.c_iflag |= IUTF8;
        settings.c_cc[VERASE] = 0x7f;
        ::tcsetattr(slave.get(), TCSANOW, &settings);
    }
    applyWindowSize(master.get(), launch.rows, launch.columns);

    SpawnPlan plan(POSIX_SPAWN_SETSID);
    // Opened after the new session has been created, the terminal becomes the controlling terminal.
    posix_spawn_file_actions_addopen(plan.actions(), STDIN_FILENO, slaveName, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(plan.actions(), STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(plan.actions(), STDIN_FILENO, STDERR_FILENO);
    plan.finish(launch.workingDirectory.toLocal8Bit().constData());

    QStringList argv = {launch.program};
    argv += launch.arguments;
    CStringList arguments(argv);
    CStringList environment(launch.environment);
    const QByteArray program = launch.program.toLocal8Bit();
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, program.constData(), plan.actions(), plan.attributes(),
                                         arguments.data(), environment.data());
    if (spawnError != 0)
        return fail(systemError(spawnError));
    slave.reset();

    m_pid = pid;
    m_master = master.release();
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyProcess::readOutput);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyProcess::flushInput);

    m_pidFd = openProcessDescriptor(pid);
    if (m_pidFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &PtyProcess::reap);
    } else {
        m_exitPoll = m_clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { reap(); });
        m_exitPoll->start(kExitPollInterval);
    }
    return {};
}

void PtyProcess::write(const QByteArray& bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_pendingInput += bytes;
    flushInput();
}

void PtyProcess::flushInput()
{
    while (!m_pendingInput.isEmpty()) {
        const ssize_t written = ::write(m_master, m_pendingInput.constData(), m_pendingInput.size());
        if (written > 0) {
            m_pendingInput.remove(0, static_cast<int>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The terminal is gone: what was typed can no longer reach anyone.
        m_pendingInput.clear();
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pendingInput.isEmpty());
}

void PtyProcess::setWindowSize(int rows, int columns)
{
    if (m_master >= 0)
        applyWindowSize(m_master, rows, columns);
}

bool PtyProcess::sendSignal(int signal, SignalTarget target)
{
    if (!isRunning())
        return false;
    return ::kill(target == SignalTarget::ProcessGroup ? -m_pid : m_pid, signal) == 0;
}

bool PtyProcess::hangUp()
{
    if (!sendSignal(SIGHUP))
        return false;
    // A stopped child could not act on the hang-up.
    sendSignal(SIGCONT);
    return true;
}

void PtyProcess::setReadingPaused(bool paused)
{
    m_readingPaused = paused;
    if (m_readNotifier)
        m_readNotifier->setEnabled(!paused);
    if (paused)
        m_drainTimer->stop();
    else
        finishIfDone();
}

void PtyProcess::readOutput()
{
    readChunk();
}

bool PtyProcess::readChunk()
{
    if (m_master < 0)
        return false;
    // One read per wake-up, as the terminal hands it out (at most 4 KiB): reading on to gather more
    // would keep the child waiting on a full terminal while the larger chunk is worked through. Each
    // chunk is a copy of exactly what was read, so one buffer serves every terminal read on this thread
    // rather than each session holding its own.
    thread_local char readBuffer[kReadChunkBytes];
    ssize_t count = 0;
    do {
        count = ::read(m_master, readBuffer, sizeof readBuffer);
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        if (m_waitingForQuiet && m_drainTimer->isActive() && sinceReaped() < kLongestDrain)
            m_drainTimer->start(kDrainQuiet);
        emit outputReceived(QByteArray(readBuffer, static_cast<int>(count)));
        return true;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return false;
    // End of output: every holder of the terminal's other side has closed it (read gives EIO).
    closeOutput();
    return false;
}

void PtyProcess::closeOutput()
{
    if (m_readNotifier) {
        m_readNotifier->setEnabled(false);
        m_readNotifier->deleteLater();
        m_readNotifier = nullptr;
    }
    if (m_writeNotifier) {
        m_writeNotifier->setEnabled(false);
        m_writeNotifier->deleteLater();
        m_writeNotifier = nullptr;
    }
    m_pendingInput.clear();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    finishIfDone();
}

void PtyProcess::reap()
{
    if (m_reaped)
        return;
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(m_pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return;
    // A failed wait (the child was collected elsewhere) still ends the process for us.
    m_reaped = true;
    m_reapedAt = m_clock.monotonicNow();
    m_waitStatus = result == m_pid ? status : 0;
    if (m_exitNotifier) {
        m_exitNotifier->setEnabled(false);
        m_exitNotifier->deleteLater();
        m_exitNotifier = nullptr;
        ::close(m_pidFd);
        m_pidFd = -1;
    }
    if (m_exitPoll) {
        // The poll may be what runs this: it is stopped now and goes with the process.
        m_exitPoll->stop();
    }
    finishIfDone();
}

void PtyProcess::finishIfDone()
{
    if (!m_reaped || m_finishedEmitted)
        return;
    if (m_master < 0) {
        emitFinished();
        return;
    }
    if (m_readingPaused)
        return;
    if (m_drainTimer->isActive())
        return;
    // With nobody left in the child's session the terminal's end follows its last output: wait for it.
    m_waitingForQuiet = sessionHasMembers(m_pid);
    m_drainTimer->start(m_waitingForQuiet ? kDrainQuiet
                                          : std::max(std::chrono::milliseconds(0), kLongestDrain - sinceReaped()));
}

void PtyProcess::stopDraining()
{
    // What already waits in the terminal is still delivered before the end.
    for (int chunk = 0; chunk < kMostFinalChunks && readChunk(); ++chunk) {
    }
    if (m_finishedEmitted)
        return;
    if (m_waitingForQuiet && sinceReaped() < kLongestDrain && !sessionHasMembers(m_pid)) {
        finishIfDone();
        return;
    }
    emitFinished();
}

void PtyProcess::emitFinished()
{
    if (m_finishedEmitted)
        return;
    m_drainTimer->stop();
    m_finishedEmitted = true;
    emit finished(m_waitStatus);
}

std::chrono::milliseconds PtyProcess::sinceReaped() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonicNow() - m_reapedAt);
}
