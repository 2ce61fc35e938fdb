/*
 * Runs real shell children through SpawnedProcess and checks what it tells about them: output,
 * errors and an ending that carries the raw wait status. A test builds the process on a manual
 * clock, connects a Recorder before the start so that no signal is missed, then turns the Qt event
 * loop in the Recorder's waits until the wanted state is reached. Scripts that start a sleep of
 * their own print two process ids, which lets the tests look for survivors after a signal or after
 * the SpawnedProcess is destroyed.
 */
#include "ManualRuntimeClock.h"
#include "MessageCapture.h"
#include "ProcessLiveness.h"
#include "SpawnedProcess.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <csignal>
#include <memory>

#include <pthread.h>
#include <sys/wait.h>

namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing test does not
// spend this time. It stays below the 60 s sleep of SleepingGroup, so a sleep that merely ran out
// cannot pass for one that was ended.
constexpr int kWaitMs = 20000;
// Smaller than anything the pipes hand over, so that a backlog is taken piece by piece.
constexpr qint64 kReadPiece = 1000;

SpawnedChild::Launch shell(const QString& script)
{
    SpawnedChild::Launch launch;
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = QStringList {QStringLiteral("-c"), script};
    return launch;
}

// Takes the output in small pieces whenever more is told, and keeps what had arrived when the end was
// told.
struct Recorder {
    // The connected functions hold this object's address, so a Recorder has to stay where it was
    // built while the process can still signal.
    explicit Recorder(SpawnedProcess& process)
    {
        QObject::connect(&process, &SpawnedProcess::outputReady, [this, &process] {
            // Drains the whole backlog within one signal: 300000 waiting bytes take at least 300
            // turns of at most 1000.
            while (process.bytesAvailable() > 0) {
                const QByteArray piece = process.read(kReadPiece);
                EXPECT_LE(piece.size(), kReadPiece);
                output += piece;
            }
        });
        QObject::connect(&process, &SpawnedProcess::errorOutputReady,
                         [this, &process] { error += process.readAllStandardError(); });
        QObject::connect(&process, &SpawnedProcess::ended, [this, &process](int status) {
            // Output that came after the end would still reach output but not this copy, which is
            // why the tests compare the copies.
            outputAtEnd = output;
            errorAtEnd = error;
            runningAtEnd = process.isRunning();
            ++endings;
            waitStatus = status;
        });
    }
    bool waitForOutput(const QByteArray& text) const
    {
        // Matches anywhere in what has been gathered so far, and gives false once the time is up
        // without a match.
        return QTest::qWaitFor([&] { return output.contains(text); }, kWaitMs);
    }
    bool waitForEnd() const
    {
        return QTest::qWaitFor([&] { return waitStatus.has_value(); }, kWaitMs);
    }

    QByteArray output;
    QByteArray error;
    QByteArray outputAtEnd;
    QByteArray errorAtEnd;
    // Starts as true, so that an end that was never told cannot pass as a stopped process.
    bool runningAtEnd = true;
    int endings = 0;
    std::optional<int> waitStatus;
};


// Writing to a pipe whose reader is gone raises SIGPIPE. Code that blocks the signal around such a
// write must take the pending one and restore the mask; this tells whether either was left undone
// in the calling thread.
bool brokenPipeIsHeldOrPending()
{
    // With no new set given, the call changes nothing and only reads the current mask.
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&mask, SIGPIPE) || sigismember(&pending, SIGPIPE);
}

// A shell that starts a long sleep in its group and says "<its own id> <the sleep's id>".
struct SleepingGroup {
    pid_t leader = 0;
    pid_t sleeper = 0;

    // The final wait keeps the shell alive as leader beside its sleep; without it the shell would
    // exit right after the echo.
    static SpawnedChild::Launch launch() { return shell(QStringLiteral("sleep 60 & echo $$ $!; wait")); }
    explicit SleepingGroup(const QByteArray& line)
    {
        // "4711 4712\n" gives leader 4711 and sleeper 4712. A field that is missing or no number
        // becomes 0.
        const QList<QByteArray> ids = line.trimmed().split(' ');
        leader = ids.value(0).toInt();
        sleeper = ids.value(1).toInt();
    }
};

}  // namespace

class SpawnedProcessTest : public TempHomeTest {
protected:
    // No test here moves it, so the endings they wait for must come without this clock advancing.
    ManualRuntimeClock m_clock;
};

TEST_F(SpawnedProcessTest, AllOutputArrivesBeforeTheEndIsTold)
{
    // More than a pipe holds in both directions: the child writes all of its own output before it
    // reads a byte of its input.
    const QByteArray bigInput(300000, 'i');
    // A case names only what differs from a silent child that exits with 0. A signal other than 0
    // replaces the check of the exit code.
    struct Case {
        const char* name;
        QString script;
        QByteArray input = {};
        QByteArray output = {};
        QByteArray error = {};
        int exitCode = 0;
        int signal = 0;
        bool merged = false;
    };
    // In the second case a parent that wrote all its input before reading would hang: the child is
    // stuck writing zeros into a full pipe and has not come to cat yet.
    const Case cases[] = {
        {.name = "output in pieces, then more than a pipe holds at once",
         .script = QStringLiteral("for i in 1 2 3; do echo piece$i; sleep 0.05; done; head -c 300000 /dev/zero | tr '\\0' x"),
         .output = "piece1\npiece2\npiece3\n" + QByteArray(300000, 'x')},
        {.name = "input and output larger than a pipe",
         .script = QStringLiteral("head -c 300000 /dev/zero; cat"),
         .input = bigInput,
         .output = QByteArray(300000, '\0') + bigInput},
        // It lives on after it closed its input, so that feeding it meets the closed pipe.
        {.name = "input the child never reads",
         .script = QStringLiteral("exec <&-; echo done; sleep 0.2"),
         .input = bigInput,
         .output = "done\n"},
        {.name = "no input reads as empty", .script = QStringLiteral("cat")},
        {.name = "errors apart, and the exit status",
         .script = QStringLiteral("echo out; echo err >&2; exit 3"),
         .output = "out\n",
         .error = "err\n",
         .exitCode = 3},
        {.name = "errors merged into the output, in the order written",
         .script = QStringLiteral("echo out; echo err >&2; echo out2"),
         .output = "out\nerr\nout2\n",
         .merged = true},
        {.name = "killed by a signal", .script = QStringLiteral("echo last; kill -KILL $$"), .output = "last\n", .signal = SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageCapture messages;
        SpawnedProcess process(m_clock);
        Recorder recorder(process);
        SpawnedChild::Launch launch = shell(c.script);
        launch.mergeChannels = c.merged;
        ASSERT_TRUE(process.start(launch, c.input).ok());
        // Expected even of a script that may be over by now: a process counts as running until its
        // end has been told.
        EXPECT_TRUE(process.isRunning());
        ASSERT_TRUE(recorder.waitForEnd());
        EXPECT_EQ(messages.messages(), QStringList()) << "nothing watched that is not there";
        // Size and plain truth keep a failure readable, where EXPECT_EQ on the arrays would print
        // up to 600000 bytes.
        EXPECT_EQ(recorder.outputAtEnd.size(), c.output.size());
        EXPECT_TRUE(recorder.outputAtEnd == c.output);
        EXPECT_EQ(recorder.errorAtEnd, c.error);
        EXPECT_FALSE(recorder.runningAtEnd);
        EXPECT_EQ(recorder.endings, 1);
        // WTERMSIG has a meaning only after WIFSIGNALED, and WEXITSTATUS only after WIFEXITED, so
        // the kind of ending is checked first.
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(*recorder.waitStatus));
            EXPECT_EQ(WTERMSIG(*recorder.waitStatus), c.signal);
        } else {
            EXPECT_TRUE(WIFEXITED(*recorder.waitStatus));
            EXPECT_EQ(WEXITSTATUS(*recorder.waitStatus), c.exitCode);
        }
        EXPECT_FALSE(brokenPipeIsHeldOrPending());
    }
}

TEST_F(SpawnedProcessTest, AProgramThatCannotStartSaysWhyAndLeavesNothingRunning)
{
    SpawnedChild::Launch missingProgram = shell(QStringLiteral("true"));
    missingProgram.program = home() + QStringLiteral("/no-such-program");
    SpawnedChild::Launch missingFolder = shell(QStringLiteral("true"));
    missingFolder.workingDirectory = home() + QStringLiteral("/no-such-folder");
    for (const SpawnedChild::Launch& launch : {missingProgram, missingFolder}) {
        SpawnedProcess process(m_clock);
        Recorder recorder(process);
        const Result<void> started = process.start(launch, "input");
        // A start that wrongly succeeded gives an empty text here, which fails the check of the
        // beginning below. The program is named even when the folder is what is missing.
        const QString error = started.failure().value_or(QString());
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not start ") + launch.program)) << error.toStdString();
        EXPECT_FALSE(process.isRunning());
        // Gives an ending that was merely queued the chance to arrive; without this turn of the
        // loop the count could be 0 too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.endings, 0);
    }
}

TEST_F(SpawnedProcessTest, ASignalReachesTheWholeGroup)
{
    SpawnedProcess process(m_clock);
    Recorder recorder(process);
    ASSERT_TRUE(process.start(SleepingGroup::launch()).ok());
    // The line break shows that both ids are complete and that the sleep has been started.
    ASSERT_TRUE(recorder.waitForOutput("\n"));
    const SleepingGroup group(recorder.output);
    // Guards the last check: with a wrong id, "no longer exists" would hold from the beginning.
    ASSERT_TRUE(processExists(group.sleeper));

    process.signalGroup(SIGTERM);
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_TRUE(WIFSIGNALED(*recorder.waitStatus));
    EXPECT_EQ(WTERMSIG(*recorder.waitStatus), SIGTERM);
    // Polled, because the orphaned sleep is collected by whichever process adopts it, which can be
    // later than the shell's own end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(group.sleeper); }, kWaitMs)) << "the shell's own child ended too";
}

TEST_F(SpawnedProcessTest, GoingAwayEndsTheGroupAndCollectsTheChild)
{
    auto process = std::make_unique<SpawnedProcess>(m_clock);
    Recorder recorder(*process);
    // The shell never reads this input and it exceeds what a pipe holds, so the object is
    // destroyed with input still unwritten.
    ASSERT_TRUE(process->start(SleepingGroup::launch(), QByteArray(300000, 'i')).ok());
    ASSERT_TRUE(recorder.waitForOutput("\n"));
    const SleepingGroup group(recorder.output);

    process.reset();
    // -1 means there is no such child left to wait for. A child still running would give 0, and
    // one that ended uncollected would give its id.
    EXPECT_EQ(::waitpid(group.leader, nullptr, WNOHANG), -1) << "collected already";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(group.sleeper); }, kWaitMs));
    // Destruction ends the child without telling an ending.
    EXPECT_EQ(recorder.endings, 0);
}
