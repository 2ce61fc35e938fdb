#pragma once

#include "FileDescriptor.h"
#include "Result.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// One program started with posix_spawn as the leader of a process group of its own, its standard
// streams on pipes. posix_spawn shares the app's memory map with the child until it runs the program,
// where fork() would copy the map's page tables and hold every other thread's page faults meanwhile.
// The child is ended (its whole group) and collected when this goes, unless reap() collected it first.
class SpawnedChild {
public:
    struct Launch {
        // A path; a bare name is looked up in the app's own PATH.
        QString program;
        QStringList arguments;
        // NAME=value entries; none passes on the app's own environment.
        QStringList environment;
        QString workingDirectory;
        // Standard input is a pipe (input()) when set, /dev/null otherwise.
        bool feedsInput = false;
        // Standard error joins standard output on one pipe; error() is then closed.
        bool mergeChannels = false;
    };

    static Result<SpawnedChild> start(const Launch& launch);

    SpawnedChild(SpawnedChild&& other) noexcept;
    SpawnedChild& operator=(SpawnedChild&&) = delete;
    SpawnedChild(const SpawnedChild&) = delete;
    SpawnedChild& operator=(const SpawnedChild&) = delete;
    ~SpawnedChild();

    pid_t pid() const { return m_pid; }
    // The app's ends of the pipes: writing to the child, reading its output and its errors. Non-blocking
    // and closed in every child; a holder closes one (reset()) when done with it.
    FileDescriptor& input() { return m_input; }
    FileDescriptor& output() { return m_output; }
    FileDescriptor& error() { return m_error; }
    // Readable once the child has ended; not valid on kernels without process descriptors.
    const FileDescriptor& endNotice() const { return m_endNotice; }

    // Whether the child has ended; it stays uncollected, so its group cannot be reused meanwhile.
    bool hasEnded() const;
    // Blocks until the child ends, still without collecting it.
    void waitForEnd() const;
    // Sends `signal` to every process of the child's group; nothing once the child has been collected.
    void signalGroup(int signal) const;
    // Collects the ended child (waiting for it if need be): its wait status, none when something else
    // collected it.
    std::optional<int> reap();

private:
    SpawnedChild(pid_t pid, FileDescriptor input, FileDescriptor output, FileDescriptor error);

    pid_t m_pid = -1;
    bool m_reaped = false;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_error;
    FileDescriptor m_endNotice;
};
