#pragma once

#include <csignal>

#include <spawn.h>
#include <unistd.h>

// The posix_spawn attribute and file action objects of one start, released when it is over. The child
// starts with every signal at its default and none blocked, whatever the app set for itself, in a
// process group (POSIX_SPAWN_SETPGROUP) or a session (POSIX_SPAWN_SETSID) of its own, so that ending
// it ends everything it started.
class SpawnPlan {
public:
    explicit SpawnPlan(short ownGroupOrSession)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        sigset_t allSignals;
        sigfillset(&allSignals);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        if (ownGroupOrSession == POSIX_SPAWN_SETPGROUP)
            posix_spawnattr_setpgroup(&m_attributes, 0);
        posix_spawnattr_setsigdefault(&m_attributes, &allSignals);
        posix_spawnattr_setsigmask(&m_attributes, &noSignals);
        posix_spawnattr_setflags(&m_attributes, ownGroupOrSession | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnPlan()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    // For the child's standard streams, added before finish().
    posix_spawn_file_actions_t* actions() { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

    // After the standard streams: the child keeps no other descriptor of the app's, and starts in
    // `workingDirectory` unless it is empty (the app's own).
    void finish(const char* workingDirectory)
    {
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        if (workingDirectory && *workingDirectory)
            posix_spawn_file_actions_addchdir_np(&m_actions, workingDirectory);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};
