/*
 * The child's pid doubles as its group id, so a negated pid signals the group.
 */
#include "GroupLeaderProcess.h"

#include <csignal>
#include <unistd.h>

void GroupLeaderProcess::signalGroup(int signal)
{
    const qint64 leader = processId();
    // With no child the id is 0, and kill() with 0 would signal this program's own group.
    if (leader > 0)
        ::kill(-pid_t(leader), signal);
}

void GroupLeaderProcess::setupChildProcess()
{
    ::setpgid(0, 0);
}
