/*
 * Runs real children through ToolRun and checks the single Result that run() gives back once it is
 * over: whether the child started, how it ended, its exit code and its two outputs. The time limit
 * is set when a ToolRun is built, while program, input, output limit, folder and environment come
 * with the Invocation. As run() blocks, the stop test calls it in a worker thread and uses a named
 * pipe to learn when the child is really running. Where no regular exit took place, the expected
 * exit code is -1.
 */
#include "FileDescriptor.h"
#include "ProcessDescriptor.h"
#include "TempHomeTest.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Sets only program and arguments; the rest keeps the defaults of Invocation, which the tests then
// change one at a time.
ToolRun::Invocation shell(const QString& script)
{
    ToolRun::Invocation invocation;
    invocation.program = QStringLiteral("/bin/sh");
    invocation.arguments = QStringList {QStringLiteral("-c"), script};
    return invocation;
}

}  // namespace

class ToolRunTest : public TempHomeTest {};

TEST_F(ToolRunTest, RunsEachKindOfChildToItsEnd)
{
    // More than a pipe holds in both directions: the child writes all of its own output before it
    // reads a byte of its input.
    const QByteArray bigInput(300000, 'x');
    // What "head -c 300000 /dev/zero; cat" yields: the zeros first, then the input handed back.
    const QByteArray bigOutput = QByteArray(300000, '\0') + bigInput;
    // The defaults describe a child that starts, stays within its limits and exits silently with
    // 0. Designated initializers must follow the order of these members.
    struct Case {
        const char* name;
        ToolRun::Invocation invocation;
        std::chrono::milliseconds timeLimit = 20s;
        bool started = true;
        bool timedOut = false;
        bool outputLimitReached = false;
        int exitCode = 0;
        QByteArray output = {};
        QByteArray error = {};
    };
    // Works on its own copy and returns it, which allows an invocation with a changed member to be
    // written inside the table.
    const auto with = [](ToolRun::Invocation invocation, auto change) {
        change(invocation);
        return invocation;
    };
    // The limit of 1000 bytes is exactly 500 times "y\n", so what arrived up to the limit is kept.
    // With "abcd" and a limit of 4 the output fits exactly and the limit does not count as
    // reached: that takes a further byte.
    const Case cases[] = {
        {.name = "input and output larger than a pipe",
         .invocation = with(shell(QStringLiteral("head -c 300000 /dev/zero; cat")),
                            [&](auto& i) { i.standardInput = bigInput; }),
         .output = bigOutput},
        {.name = "input the child never reads",
         .invocation = with(shell(QStringLiteral("exec <&-; echo done")), [&](auto& i) { i.standardInput = bigInput; }),
         .output = "done\n"},
        {.name = "no input reads as empty", .invocation = shell(QStringLiteral("cat"))},
        {.name = "exit status", .invocation = shell(QStringLiteral("exit 3")), .exitCode = 3},
        {.name = "killed by a signal", .invocation = shell(QStringLiteral("kill -KILL $$")), .exitCode = -1},
        {.name = "separate channels",
         .invocation = shell(QStringLiteral("echo one; echo two >&2; echo three")),
         .output = "one\nthree\n",
         .error = "two\n"},
        {.name = "merged channels keep their order",
         .invocation = with(shell(QStringLiteral("echo one; echo two >&2; echo three")),
                            [](auto& i) { i.mergeChannels = true; }),
         .output = "one\ntwo\nthree\n"},
        {.name = "output limit stops an endless writer",
         .invocation = with(shell(QStringLiteral("yes")), [](auto& i) { i.outputLimit = 1000; }),
         .outputLimitReached = true,
         .exitCode = -1,
         .output = QByteArray("y\n").repeated(500)},
        {.name = "output that only fills the limit is whole",
         .invocation = with(shell(QStringLiteral("printf abcd")), [](auto& i) { i.outputLimit = 4; }),
         .output = "abcd"},
        {.name = "bare name found on the app's PATH",
         .invocation = with(shell(QStringLiteral("echo found")), [](auto& i) { i.program = QStringLiteral("sh"); }),
         .output = "found\n"},
        {.name = "missing program",
         .invocation = with(shell({}), [](auto& i) { i.program = QStringLiteral("/nonexistent/tool"); }),
         .started = false,
         .exitCode = -1},
        {.name = "missing working directory",
         .invocation = with(shell(QStringLiteral("true")),
                            [](auto& i) { i.workingDirectory = QStringLiteral("/nonexistent/folder"); }),
         .started = false,
         .exitCode = -1},
        {.name = "time limit ends the child and what it started",
         .invocation = shell(QStringLiteral("sleep 5; echo late")),
         // Passed before the first look, so that no case waits for it.
         .timeLimit = 0ms,
         .timedOut = true,
         .exitCode = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, as the time limit belongs to the object and not to the
        // invocation.
        ToolRun run(c.timeLimit);
        const ToolRun::Result result = run.run(c.invocation);
        EXPECT_EQ(result.started, c.started);
        EXPECT_EQ(result.timedOut, c.timedOut);
        EXPECT_EQ(result.outputLimitReached, c.outputLimitReached);
        // Reserved for stop(): a run ended by its time limit or its output limit does not count as
        // stopped.
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.standardOutput, c.output);
        EXPECT_EQ(result.standardError, c.error);
    }
}

TEST_F(ToolRunTest, ChildGetsItsFolderItsEnvironmentAndOnlyItsStandardStreams)
{
    // The descriptors listed are those of the shell, named by $$, so the one that ls opens to read
    // the folder does not show up.
    ToolRun::Invocation invocation = shell(QStringLiteral("pwd -P; ls /proc/$$/fd; echo \"$ONLY\""));
    invocation.workingDirectory = home();
    invocation.environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    invocation.environment.insert(QStringLiteral("ONLY"), QStringLiteral("given"));
    // A descriptor of the app's, not closed on exec, that would reach a child which does not close the rest.
    const FileDescriptor leak(::open(QFile::encodeName(home() + QStringLiteral("/open-in-the-app")).constData(),
                                     O_WRONLY | O_CREAT, 0600));
    // Without an open descriptor the list would be right for the wrong reason.
    ASSERT_TRUE(leak.valid());

    const ToolRun::Result result = ToolRun(20s).run(invocation);

    EXPECT_EQ(result.exitCode, 0);
    // "pwd -P" prints the path with links resolved, so the home folder has to be resolved as well.
    // The digits are the three standard streams.
    EXPECT_EQ(result.standardOutput, QFile::encodeName(QDir(home()).canonicalPath()) + "\n0\n1\n2\ngiven\n");
}

TEST_F(ToolRunTest, ACommandLineRunsInTheLoginShellAndGivesItsExitCode)
{
    // shopt is a builtin of bash, so the command line depends on this shell. In a shell that is no
    // login shell the chain breaks at its first part, giving neither "login" nor exit code 3.
    setEnvironment("SHELL", "/bin/bash");
    const ToolRun::Result result = ToolRun(20s).run(QStringLiteral("shopt -q login_shell && echo login && exit 3"),
                                                    QProcessEnvironment::systemEnvironment());
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "login\n");
}

TEST_F(ToolRunTest, StopFromAnotherThreadEndsTheRunWhatItStartedAndLaterOnes)
{
    const QByteArray started = QFile::encodeName(home() + QStringLiteral("/started"));
    ASSERT_EQ(::mkfifo(started.constData(), 0600), 0);
    ToolRun run(20s);
    // Written by the worker thread and read only after join(), so it needs no lock.
    ToolRun::Result result;
    // The child hands over the process it started in the background, then waits for it.
    ToolRun::Invocation invocation = shell(QStringLiteral("sleep 60 & echo $! > \"$1\"; wait; echo finished"));
    // After "-c" and the script, the first further argument becomes $0 and the next $1; "sh" fills
    // the first place so that the pipe's path lands in $1.
    invocation.arguments << QStringLiteral("sh") << QString::fromLocal8Bit(started);
    std::thread worker([&] { result = run.run(invocation); });
    pid_t background = 0;
    // A process descriptor keeps referring to the same process, whereas an id could be given to
    // another one after the end.
    FileDescriptor startedByTheChild;
    {
        // Opening the pipe waits for the child to open its end: it runs by then.
        QFile notice(QString::fromLocal8Bit(started));
        // A failed ASSERT would return while the worker is still joinable, and destroying such a
        // thread terminates the program. Hence only EXPECT until join().
        EXPECT_TRUE(notice.open(QIODevice::ReadOnly));
        // Reads until the writer closes. The sleep was started before the redirection and does not
        // hold the pipe open, so the end comes right after the echo.
        background = notice.readAll().trimmed().toInt();
        // Has to happen before stop(), while the sleep is certain to be there.
        if (background > 0)
            startedByTheChild = FileDescriptor(openProcessDescriptor(background));
    }
    run.stop();
    worker.join();

    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1);
    // "finished" would appear if only the sleep had been ended and the shell had gone on after its
    // wait.
    EXPECT_EQ(result.standardOutput, QByteArray());
    // A stop lasts: the same object refuses the next invocation without starting it.
    const ToolRun::Result later = run.run(shell(QStringLiteral("true")));
    EXPECT_FALSE(later.started);
    EXPECT_TRUE(later.stopped);

    ASSERT_GT(background, 0) << "the child handed over what it started";
    ASSERT_TRUE(startedByTheChild.valid()) << "the kernel gives no process descriptors";
    // Readable once that process has ended; left running, it would sleep for a minute.
    pollfd ended {startedByTheChild.get(), POLLIN, 0};
    // The wait of 10 s is far shorter than the sleep of 60 s, so a regular end cannot pass for a
    // stop. On failure the sleep is killed here, so that it does not outlive the test.
    if (::poll(&ended, 1, 10000) != 1) {
        ::kill(background, SIGKILL);
        ADD_FAILURE() << "what the child started in the background still ran";
    }
}
