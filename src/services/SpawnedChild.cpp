#include "SpawnedChild.h"

#include "CStringList.h"
#include "ProcessDescriptor.h"
#include "SpawnPlan.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

// Both ends close on exec, so that no other child started meanwhile holds one open; the child gets its
// own end through dup2, which clears the flag on the copy.
bool openPipe(Pipe& pipe)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    pipe.readEnd = FileDescriptor(ends[0]);
    pipe.writeEnd = FileDescriptor(ends[1]);
    return true;
}

// Only the app's end: the child's end shares nothing with it, and a child expects blocking streams.
void makeNonBlocking(const FileDescriptor& fd)
{
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

// As QProcess resolved it: a bare name through the app's own PATH, else as given (relative to the
// working directory), which then fails to start.
QString resolvedProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

}  // namespace

Result<SpawnedChild> SpawnedChild::start(const Launch& launch)
{
    const QString program = resolvedProgram(launch.program);
    auto fail = [&](int error) {
        return Failure(QStringLiteral("Could not start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(error))));
    };
    Pipe input;
    Pipe output;
    Pipe error;
    if ((launch.feedsInput && !openPipe(input)) || !openPipe(output) || (!launch.mergeChannels && !openPipe(error)))
        return fail(errno);

    SpawnPlan plan(POSIX_SPAWN_SETPGROUP);
    if (launch.feedsInput)
        posix_spawn_file_actions_adddup2(plan.actions(), input.readEnd.get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(plan.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(plan.actions(), output.writeEnd.get(), STDOUT_FILENO);
    if (launch.mergeChannels)
        posix_spawn_file_actions_adddup2(plan.actions(), STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_adddup2(plan.actions(), error.writeEnd.get(), STDERR_FILENO);
    plan.finish(launch.workingDirectory.toLocal8Bit().constData());

    CStringList arguments(QStringList {program} + launch.arguments);
    CStringList environment(launch.environment.isEmpty() ? QProcessEnvironment::systemEnvironment().toStringList()
                                                         : launch.environment);
    const QByteArray path = program.toLocal8Bit();
    pid_t pid = 0;
    // glibc's posix_spawn waits until the child has run the program, so a program that cannot be run
    // (missing, not executable, a working directory that is not there) fails here with its reason.
    const int spawnError = ::posix_spawn(&pid, path.constData(), plan.actions(), plan.attributes(), arguments.data(),
                                         environment.data());
    if (spawnError != 0)
        return fail(spawnError);

    for (const FileDescriptor* ours : {&input.writeEnd, &output.readEnd, &error.readEnd}) {
        if (ours->valid())
            makeNonBlocking(*ours);
    }
    return SpawnedChild(pid, std::move(input.writeEnd), std::move(output.readEnd), std::move(error.readEnd));
}

SpawnedChild::SpawnedChild(pid_t pid, FileDescriptor input, FileDescriptor output, FileDescriptor error)
    : m_pid(pid),
      m_input(std::move(input)),
      m_output(std::move(output)),
      m_error(std::move(error)),
      m_endNotice(openProcessDescriptor(pid))
{
}

SpawnedChild::SpawnedChild(SpawnedChild&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_reaped(std::exchange(other.m_reaped, true)),
      m_input(std::move(other.m_input)),
      m_output(std::move(other.m_output)),
      m_error(std::move(other.m_error)),
      m_endNotice(std::move(other.m_endNotice))
{
}

SpawnedChild::~SpawnedChild()
{
    if (m_pid > 0 && !m_reaped) {
        signalGroup(SIGKILL);
        reap();
    }
}

bool SpawnedChild::hasEnded() const
{
    if (m_endNotice.valid()) {
        pollfd notice {m_endNotice.get(), POLLIN, 0};
        return ::poll(&notice, 1, 0) > 0;
    }
    siginfo_t info {};
    while (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            return true;
    }
    return info.si_pid == m_pid;
}

void SpawnedChild::waitForEnd() const
{
    siginfo_t info {};
    while (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

void SpawnedChild::signalGroup(int signal) const
{
    // Until it is collected, the ended leader keeps its number, and with it the group's, from being reused.
    if (m_pid > 0 && !m_reaped)
        ::kill(-m_pid, signal);
}

std::optional<int> SpawnedChild::reap()
{
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(m_pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    m_reaped = true;
    m_endNotice.reset();
    return result == m_pid ? std::optional<int>(status) : std::nullopt;
}
