#include "ManualRuntimeClock.h"
#include "PtyProcess.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/wait.h>

namespace {

constexpr int kWaitMs = 20000;

// Collects everything a child writes, and its end.
struct Recorder {
    explicit Recorder(PtyProcess& process)
    {
        QObject::connect(&process, &PtyProcess::outputReceived, [this](const QByteArray& chunk) { output += chunk; });
        QObject::connect(&process, &PtyProcess::finished, [this](int status) {
            outputAtFinish = output;
            waitStatus = status;
        });
    }
    bool waitForOutput(const QByteArray& text) const
    {
        return QTest::qWaitFor([&] { return output.contains(text); }, kWaitMs);
    }
    bool waitForFinish() const
    {
        return QTest::qWaitFor([&] { return waitStatus.has_value(); }, kWaitMs);
    }

    QByteArray output;
    QByteArray outputAtFinish;
    std::optional<int> waitStatus;
};

QList<QByteArray> statFields(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it are plain numbers.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

}  // namespace

class PtyProcessTest : public TempHomeTest {
protected:
    ManualRuntimeClock m_clock;
};

TEST_F(PtyProcessTest, ChildGetsExactlyTheGivenEnvironment)
{
    setEnvironment("BRINDLOW_TEST_LEAK", "from the test");
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/usr/bin/env");
    launch.environment = QStringList{QStringLiteral("ONLY_THIS=1"), QStringLiteral("SPACED=two words")};
    const Result<void> started = process.start(launch);
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.output, "ONLY_THIS=1\r\nSPACED=two words\r\n");
    EXPECT_TRUE(WIFEXITED(*recorder.waitStatus));
    EXPECT_EQ(WEXITSTATUS(*recorder.waitStatus), 0);
}

TEST_F(PtyProcessTest, ChildRunsInTheFolderWithItsArgumentsAndReportsItsExitStatus)
{
    const QString folder = home() + QStringLiteral("/a folder");
    QDir().mkpath(folder);
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("pwd; printf '[%s]' \"$0\" \"$1\"; exit 3"),
                        QStringLiteral("zero"), QStringLiteral("one $two")};
    launch.workingDirectory = folder;
    ASSERT_TRUE(process.start(launch).ok());
    EXPECT_GT(process.processId(), 0);
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.output, folder.toUtf8() + "\r\n[zero][one $two]");
    EXPECT_TRUE(WIFEXITED(*recorder.waitStatus));
    EXPECT_EQ(WEXITSTATUS(*recorder.waitStatus), 3);
    EXPECT_FALSE(process.isRunning());
    EXPECT_FALSE(process.sendSignal(SIGTERM));
}

TEST_F(PtyProcessTest, ChildLeadsItsOwnSessionWithTheTerminalAsControllingTerminal)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("echo ready; read line")};
    ASSERT_TRUE(process.start(launch).ok());
    ASSERT_TRUE(recorder.waitForOutput("ready"));

    const QList<QByteArray> fields = statFields(process.processId());
    ASSERT_GE(fields.size(), 6);
    const QByteArray pid = QByteArray::number(process.processId());
    EXPECT_EQ(fields[2], pid) << "process group";
    EXPECT_EQ(fields[3], pid) << "session";
    EXPECT_NE(fields[4], "0") << "controlling terminal";
    EXPECT_EQ(fields[5], pid) << "foreground process group of the terminal";
    process.write("\n");
    EXPECT_TRUE(recorder.waitForFinish());
}

TEST_F(PtyProcessTest, InputAndWindowSizeReachTheChild)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"),
                        QStringLiteral("stty size; read line; echo \"got:$line\"; stty size")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    launch.rows = 30;
    launch.columns = 100;
    ASSERT_TRUE(process.start(launch).ok());
    ASSERT_TRUE(recorder.waitForOutput("30 100\r\n"));

    process.setWindowSize(40, 120);
    process.write("h\xc3\xa9llo\r");
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_TRUE(recorder.output.contains("got:h\xc3\xa9llo\r\n40 120\r\n")) << recorder.output.toStdString();
}

TEST_F(PtyProcessTest, AllOutputIsDeliveredBeforeTheEnd)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("head -c 300000 /dev/zero | tr '\\0' x; echo END")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    ASSERT_TRUE(process.start(launch).ok());
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.outputAtFinish.count('x'), 300000);
    EXPECT_TRUE(recorder.outputAtFinish.endsWith("END\r\n"));
}

TEST_F(PtyProcessTest, ChunksKeptByAListenerStayAsTheyWereDelivered)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    QList<QByteArray> kept;
    QObject::connect(&process, &PtyProcess::outputReceived, [&kept](const QByteArray& chunk) { kept << chunk; });
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("seq 1 40000")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    ASSERT_TRUE(process.start(launch).ok());
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.join() == recorder.outputAtFinish);
    EXPECT_TRUE(recorder.outputAtFinish.endsWith("39999\r\n40000\r\n"));
}

TEST_F(PtyProcessTest, ADescendantKeepingTheTerminalOpenDoesNotHoldTheEndBack)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList{QStringLiteral("-c"),
                                   QStringLiteral("trap '' HUP; sleep 60 & echo \"lingering:$!\"; echo bye; exit 4")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
    ASSERT_TRUE(process.start(launch).ok());
    ASSERT_TRUE(QTest::qWaitFor([&process] { return !process.isRunning(); }, kWaitMs));
    m_clock.advance(PtyProcess::kDrainQuiet);
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_TRUE(recorder.outputAtFinish.contains("bye\r\n"));
    EXPECT_EQ(WEXITSTATUS(*recorder.waitStatus), 4);

    const int at = recorder.output.indexOf("lingering:") + 10;
    const pid_t lingering = recorder.output.mid(at, recorder.output.indexOf('\r', at) - at).toInt();
    ASSERT_GT(lingering, 0);
    ::kill(lingering, SIGKILL);
}

TEST_F(PtyProcessTest, SignalsReachTheProcessOrItsWholeGroup)
{
    {
        PtyProcess process(m_clock);
        Recorder recorder(process);
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("echo ready; exec sleep 60")};
        launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
        ASSERT_TRUE(process.start(launch).ok());
        ASSERT_TRUE(recorder.waitForOutput("ready"));
        EXPECT_TRUE(process.sendSignal(SIGTERM));
        ASSERT_TRUE(recorder.waitForFinish());
        EXPECT_TRUE(WIFSIGNALED(*recorder.waitStatus));
        EXPECT_EQ(WTERMSIG(*recorder.waitStatus), SIGTERM);
    }
    {
        PtyProcess process(m_clock);
        Recorder recorder(process);
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        // The shell catches TERM and goes on only once its sleeping child has ended: that happens
        // early only when the signal reached the child as well.
        launch.arguments = QStringList{QStringLiteral("-c"),
                                       QStringLiteral("trap 'echo trapped' TERM; echo ready; sleep 60; exit 7")};
        launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin")};
        ASSERT_TRUE(process.start(launch).ok());
        ASSERT_TRUE(recorder.waitForOutput("ready"));
        EXPECT_TRUE(process.sendSignal(SIGTERM, PtyProcess::SignalTarget::ProcessGroup));
        ASSERT_TRUE(recorder.waitForFinish());
        EXPECT_TRUE(recorder.output.contains("trapped"));
        EXPECT_TRUE(WIFEXITED(*recorder.waitStatus));
        EXPECT_EQ(WEXITSTATUS(*recorder.waitStatus), 7);
    }
}

TEST_F(PtyProcessTest, FailedStartsSayWhyAndLeaveNothingRunning)
{
    struct Case {
        QString program;
        QString workingDirectory;
    };
    const Case cases[] = {
        {home() + QStringLiteral("/no-such-program"), QString()},
        {QStringLiteral("/bin/sh"), home() + QStringLiteral("/no-such-folder")},
    };
    for (const Case& testCase : cases) {
        PtyProcess process(m_clock);
        PtyProcess::Launch launch;
        launch.program = testCase.program;
        launch.workingDirectory = testCase.workingDirectory;
        const Result<void> started = process.start(launch);
        const QString error = started.failure().value_or(QString());
        EXPECT_FALSE(started.ok());
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not start ") + testCase.program)) << error.toStdString();
        EXPECT_EQ(process.processId(), 0);
        EXPECT_FALSE(process.isRunning());
    }
}

TEST_F(PtyProcessTest, DestroyingTheProcessHangsUpTheChild)
{
    pid_t pid = 0;
    {
        PtyProcess process(m_clock);
        Recorder recorder(process);
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("echo ready; read line")};
        ASSERT_TRUE(process.start(launch).ok());
        ASSERT_TRUE(recorder.waitForOutput("ready"));
        pid = process.processId();
    }
    // Hung up and collected in the background: the id no longer names a process, not even a zombie.
    EXPECT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0; }, kWaitMs));
}

namespace {

// Gone, or ended and waiting only to be collected by whoever inherited it.
bool hasEnded(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return ::kill(pid, 0) != 0 || fields.isEmpty() || fields.front() == "Z";
}

}  // namespace

TEST_F(PtyProcessTest, AHangUpAfterTheStopSignalEndsAShellAndTheJobsItStarted)
{
    PtyProcess process(m_clock);
    Recorder recorder(process);
    PtyProcess::Launch launch;
    launch.program = QStringLiteral("/bin/bash");
    launch.arguments = QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-i")};
    launch.environment = QStringList{QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("HOME=") + home(),
                                     QStringLiteral("TERM=dumb")};
    ASSERT_TRUE(process.start(launch).ok());
    process.write("sleep 1000 & echo \"job=$!.\"\n");
    const QRegularExpression jobLine(QStringLiteral("job=(\\d+)\\."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobLine.match(QString::fromUtf8(recorder.output)).hasMatch(); }, kWaitMs));
    const pid_t job = jobLine.match(QString::fromUtf8(recorder.output)).captured(1).toInt();
    ASSERT_GT(job, 0);
    ASSERT_EQ(statFields(job).value(2).toInt(), job) << "an interactive shell gives its job a process group of its own";

    // The shell ignores the stop signal, and its job is out of the group's reach.
    EXPECT_TRUE(process.sendSignal(SIGTERM, PtyProcess::SignalTarget::ProcessGroup));
    EXPECT_TRUE(process.hangUp());
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_TRUE(QTest::qWaitFor([job] { return hasEnded(job); }, kWaitMs)) << "the job outlived its shell";
    EXPECT_FALSE(process.hangUp()) << "a reaped child is never signalled";
    ::kill(job, SIGKILL);
}
