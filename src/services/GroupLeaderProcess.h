#pragma once

#include <QProcess>

// A child that leads a process group of its own, which can then be ended as a whole: the shell and
// every process it started, not only the first.
class GroupLeaderProcess : public QProcess {
public:
    using QProcess::QProcess;

    // Sends `signal` to the child's whole group; nothing when no child runs.
    void signalGroup(int signal);

protected:
    void setupChildProcess() override;
};
