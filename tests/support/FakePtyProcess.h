#pragma once

#include "LaunchReceipt.h"
#include "PtyProcess.h"

#include <QFile>

#include <vector>

// A stand-in for a session's child: a pseudo-terminal that runs nothing and records what the session
// asks of it. Its process id is `pid`, whether started or not.
class FakePtyProcess : public PtyProcess {
public:
    explicit FakePtyProcess(RuntimeClock& clock) : PtyProcess(clock) {}

    // Like a login shell that gets as far as the command line, it writes the launch's receipt.
    Result<void> start(const Launch& launch) override
    {
        launches.push_back(launch);
        const QString receiptEntry = LaunchReceipt::variableName + QLatin1Char('=');
        for (const QString& entry : launch.environment) {
            if (shellReachesCommand && entry.startsWith(receiptEntry))
                QFile(entry.mid(receiptEntry.size())).open(QIODevice::WriteOnly);
        }
        return {};
    }
    pid_t processId() const override { return pid; }
    bool sendSignal(int signal, SignalTarget target = SignalTarget::Process) override
    {
        sentSignals.push_back(signal);
        signalTargets.push_back(target);
        return pid > 0;
    }
    bool hangUp() override
    {
        ++hangUps;
        return pid > 0;
    }

    pid_t pid = 0;
    // False: the launch's shell ends before it reaches the command line.
    bool shellReachesCommand = true;
    std::vector<Launch> launches;
    std::vector<int> sentSignals;
    std::vector<SignalTarget> signalTargets;
    int hangUps = 0;
};
