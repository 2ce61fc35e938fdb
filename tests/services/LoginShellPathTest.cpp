/*
 * Checks that the PATH of a login shell is fetched once and shared, and that launches asked for
 * too early are held and then carried out in order. Most tests replace the shell with a query that
 * blocks on a promise, so the test decides when the answer comes; one test runs a real profile and
 * counts its runs through a file. The manager tests borrow the fixture's pty factory, so each
 * launch can be read back from the recorded children. Held launches need two things before they
 * run: the answer, and a delivery of posted events on the test's thread.
 */
#include "LoginShellPath.h"
#include "ProcessManagerFixture.h"
#include "QtPrinters.h"
#include "SharedSettingKeys.h"

#include <QFile>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

// Gives the text after the first entry that starts with "PATH=", so "PATH=/a:/b" becomes "/a:/b";
// the 5 is the length of that prefix. Without such an entry the result is a null string, which
// makes the later folder checks fail instead of crash.
QString pathEntry(const PtyProcess::Launch& launch)
{
    for (const QString& entry : launch.environment) {
        if (entry.startsWith(QLatin1String("PATH=")))
            return entry.mid(5);
    }
    return QString();
}

}  // namespace

// The login shell's PATH asked once, on a worker, and launches that come before its answer.
class LoginShellPathTest : public ProcessManagerFixture {
protected:
    // A query that answers `answer` once the test opens the gate, counting how often it ran.
    LoginShellPath::Query gatedQuery(const LoginShellPath::Answer& answer)
    {
        // The count goes up before the wait, so a second query would show even while the gate is
        // still shut. The answer is captured by copy because the caller's argument may be a
        // temporary that is gone when the worker runs this.
        return [this, answer] {
            ++m_queries;
            m_opened.wait();
            return answer;
        };
    }
    // A promise takes its value once and a second set_value throws, so a test may open the gate
    // only once.
    void openGate() { m_gate.set_value(); }

    int loginShellRuns() const
    {
        // The test profile appends one line per run, so the newlines are the number of runs. A
        // file that can't be opened counts as no run.
        QFile runs(home() + QStringLiteral("/login-runs"));
        return runs.open(QIODevice::ReadOnly) ? runs.readAll().count('\n') : 0;
    }

    // Atomic because the query raises it on another thread than the one that checks it.
    std::atomic<int> m_queries {0};
    // Must stay declared before m_opened, whose initializer takes the future from this promise.
    // The future is shared so that it can be waited on more than once.
    std::promise<void> m_gate;
    std::shared_future<void> m_opened = m_gate.get_future().share();
};

TEST_F(LoginShellPathTest, TheQueryRunsOnceHoweverManyAskAtOnce)
{
    LoginShellPath loginShellPath(gatedQuery(QStringLiteral("/from/profile:/usr/bin")));
    loginShellPath.prefetch();
    // Sized before any thread starts: each asker writes only its own element, and the vector never
    // moves while they run.
    std::vector<LoginShellPath::Answer> answers(8);
    std::vector<std::thread> askers;
    for (std::size_t index = 0; index < answers.size(); ++index) {
        askers.emplace_back([&loginShellPath, &answers, index] {
            // Odd indexes ask through value(), even ones through the future, so both ways in
            // compete for the same single query.
            answers[index] = index % 2 ? loginShellPath.value() : loginShellPath.answer().get();
            // Asking ahead again after the answer is in must not start another query.
            loginShellPath.prefetch();
        });
    }
    // Opened only after all askers have been started, so that they can pile up on the unanswered
    // query.
    openGate();
    for (std::thread& asker : askers)
        asker.join();
    for (const LoginShellPath::Answer& answer : answers)
        EXPECT_EQ(answer, QStringLiteral("/from/profile:/usr/bin"));
    EXPECT_EQ(loginShellPath.value(), QStringLiteral("/from/profile:/usr/bin"));
    EXPECT_EQ(m_queries, 1);
}

TEST_F(LoginShellPathTest, TheUsersProfileRunsOnceForTheWholeRun)
{
    // The shell expands $HOME and $PATH, not the test. The folder name has a space, so the PATH
    // must come back unsplit.
    writeHomeFile(QStringLiteral(".bash_profile"),
                  "echo run >> \"$HOME/login-runs\"\nexport PATH=\"$HOME/profile bin:$PATH\"\n");
    // No query is passed in, so this one object runs the real login shell.
    LoginShellPath loginShellPath;
    loginShellPath.prefetch();
    std::vector<std::thread> askers;
    std::vector<LoginShellPath::Answer> answers(4);
    for (std::size_t index = 0; index < answers.size(); ++index)
        askers.emplace_back([&loginShellPath, &answers, index] { answers[index] = loginShellPath.value(); });
    for (std::thread& asker : askers)
        asker.join();
    // Stops the test here if there is no answer, since the next line dereferences it.
    ASSERT_TRUE(answers[0]);
    // Only the start is compared, because the PATH the shell already had follows it.
    EXPECT_TRUE(answers[0]->startsWith(home() + QStringLiteral("/profile bin:"))) << answers[0]->toStdString();
    for (const LoginShellPath::Answer& answer : answers)
        EXPECT_EQ(answer, answers[0]);
    EXPECT_EQ(loginShellPath.value(), answers[0]);
    EXPECT_EQ(loginShellRuns(), 1);
}

TEST_F(LoginShellPathTest, ALaunchBeforeTheAnswerIsInRunsWithItOnceItComes)
{
    const QString profileFolder = makeHomeFolder(QStringLiteral("profile bin"));
    LoginShellPath loginShellPath(gatedQuery(profileFolder + QStringLiteral(":/usr/bin")));
    loginShellPath.prefetch();
    AgentProcessManager manager(m_clock, *m_log, loginShellPath);
    manager.setScreens(&m_screens);
    // Borrowing the fixture's factory makes this manager's launches show up in m_children and
    // m_fakes.
    manager.ptyFactory = m_manager->ptyFactory;

    // The launch is asked for before the answer is in; the answer comes while it is under way.
    std::thread answering([this] { openGate(); });
    // The gate may open before or during this call; in both orders the launch has to end up with
    // the answer.
    const AgentProcessManager::LaunchResult result = manager.start(agent(), std::nullopt, std::nullopt,
                                                                   CLIProviderType::Claude);
    answering.join();
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_EQ(m_fakes.size(), 1u);
    ASSERT_EQ(m_children[0]->launches.size(), 1u);
    // Splitting at the colons compares whole entries, so a longer folder that merely contains this
    // name does not count. The entry's position is left open.
    EXPECT_TRUE(pathEntry(m_children[0]->launches[0]).split(QLatin1Char(':')).contains(profileFolder))
        << pathEntry(m_children[0]->launches[0]).toStdString();
    EXPECT_EQ(manager.status(result.value()), AgentProcessStatus::running());

    // Later launches use the same answer without asking again.
    ASSERT_TRUE((manager.start(agent(), std::nullopt, std::nullopt, CLIProviderType::Claude)).ok());
    EXPECT_EQ(pathEntry(m_children[1]->launches[0]), pathEntry(m_children[0]->launches[0]));
    EXPECT_EQ(m_queries, 1);
}

TEST_F(LoginShellPathTest, ALaunchWhoseToolOnlyTheProfileKnowsFindsItOnceTheAnswerComes)
{
    // With a codex in one of these folders the launch could succeed without the profile, and the
    // test would prove nothing.
    for (const char* folder : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        if (QFile::exists(QLatin1String(folder) + QLatin1String("codex")))
            GTEST_SKIP() << "a codex tool is installed in a system folder";
    }
    // Leaves the gated answer as the place that names the profile folder.
    setEnvironment("PATH", "/usr/bin:/bin");
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, QString());
    const QString profileFolder = makeHomeFolder(QStringLiteral("profile bin"));
    ASSERT_TRUE(QFile::link(fixturesBinDirectory() + QStringLiteral("/codex"), profileFolder + QStringLiteral("/codex")));
    LoginShellPath loginShellPath(gatedQuery(profileFolder + QStringLiteral(":/usr/bin")));
    loginShellPath.prefetch();
    AgentProcessManager manager(m_clock, *m_log, loginShellPath);
    manager.setScreens(&m_screens);
    manager.ptyFactory = m_manager->ptyFactory;

    std::thread answering([this] { openGate(); });
    const AgentProcessManager::LaunchResult result = manager.start(agent(), std::nullopt, std::nullopt,
                                                                   CLIProviderType::Codex);
    answering.join();
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_EQ(m_fakes.size(), 1u);
    const QStringList shellArguments = m_children[0]->launches[0].arguments;
    ASSERT_FALSE(shellArguments.isEmpty());
    // The folder has a space, so the path must stand in double quotes in the shell command, with a
    // space after the closing quote.
    EXPECT_TRUE(shellArguments.last().contains(QLatin1Char('"') + profileFolder + QStringLiteral("/codex\" ")))
        << shellArguments.last().toStdString();
    EXPECT_EQ(m_queries, 1);
}

TEST_F(LoginShellPathTest, LaunchesAskedForBeforeTheAnswerWaitOffTheGuiThreadAndRunInTurnOnceItComes)
{
    // There is no prefetch here, so the manager itself has to get the query going.
    LoginShellPath loginShellPath(gatedQuery(QStringLiteral("/from/profile:/usr/bin")));
    AgentProcessManager manager(m_clock, *m_log, loginShellPath);
    QStringList carriedOut;

    // The gate is shut: both return at once and nothing is carried out yet.
    manager.whenLaunchPathKnown([&carriedOut] { carriedOut.append(QStringLiteral("first")); });
    manager.whenLaunchPathKnown([&carriedOut] { carriedOut.append(QStringLiteral("second")); });
    // Delivers whatever is already queued, which proves that the launches are truly held and not
    // just posted.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(carriedOut.isEmpty());
    EXPECT_TRUE(manager.isWaitingForLaunchPath());

    openGate();
    // Waits for the answer but carries nothing out; the queued launches run when the posted events
    // are delivered below.
    manager.waitForLaunchPath();
    // Asked for while the answer is in but the two are still queued: it goes after them.
    manager.whenLaunchPathKnown([&carriedOut] { carriedOut.append(QStringLiteral("third")); });
    manager.waitForLaunchPath();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(carriedOut, (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_FALSE(manager.isWaitingForLaunchPath());

    // Once everything is through, a launch is carried out at once.
    manager.whenLaunchPathKnown([&carriedOut] { carriedOut.append(QStringLiteral("fourth")); });
    // No events are delivered in between, so the launch must have run inside the call itself.
    EXPECT_EQ(carriedOut.last(), QStringLiteral("fourth"));
    EXPECT_EQ(m_queries, 1);
}

TEST_F(LoginShellPathTest, LaunchesStillWaitingWhenTheManagerGoesAreDropped)
{
    LoginShellPath loginShellPath(gatedQuery(QStringLiteral("/usr/bin")));
    // Lives outside the inner block because the callback holds a reference to it and would write
    // to it if it ran after the manager is gone.
    bool carriedOut = false;
    {
        AgentProcessManager manager(m_clock, *m_log, loginShellPath);
        manager.whenLaunchPathKnown([&carriedOut] { carriedOut = true; });
        openGate();
        // The answer is in before the manager goes, so only the manager's end can keep the launch
        // from running.
        manager.waitForLaunchPath();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(carriedOut);
}

TEST_F(LoginShellPathTest, ALaunchWhoseTerminalHadToBeMadeFirstStartsOnALaterTurnInItsPlace)
{
    LoginShellPath loginShellPath(gatedQuery(QStringLiteral("/usr/bin")));
    AgentProcessManager manager(m_clock, *m_log, loginShellPath);
    manager.setScreens(&m_screens);
    openGate();
    // With the answer already in, a launch that is put off can only be waiting for its terminal.
    loginShellPath.answer().wait();
    bool terminalReady = true;
    int terminalsMade = 0;
    // Returns true when a terminal had to be made, which tells the manager to put the launch off,
    // and false when one was ready.
    m_screens.prepare = [&terminalReady, &terminalsMade] {
        if (terminalReady)
            return false;
        terminalReady = true;
        ++terminalsMade;
        return true;
    };
    QStringList carriedOut;
    // Each launch uses up the ready terminal. After "first" none is left, so asking for "second"
    // makes one and queues the launch.
    const auto launch = [&terminalReady, &carriedOut](const QString& name) {
        return [&terminalReady, &carriedOut, name] {
            terminalReady = false;
            carriedOut.append(name);
        };
    };

    // A terminal made ahead: the launch is carried out at once and takes it.
    manager.whenLaunchPathKnown(launch(QStringLiteral("first")));
    EXPECT_EQ(carriedOut, QStringList {QStringLiteral("first")});
    EXPECT_EQ(terminalsMade, 0);

    // None left: it is made now, and the launch waits for a later turn; one asked meanwhile goes after it.
    manager.whenLaunchPathKnown(launch(QStringLiteral("second")));
    manager.whenLaunchPathKnown(launch(QStringLiteral("third")));
    EXPECT_EQ(terminalsMade, 1);
    EXPECT_EQ(carriedOut, QStringList {QStringLiteral("first")});
    EXPECT_TRUE(manager.isWaitingForLaunchPath());
    manager.waitForLaunchPath();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(carriedOut, (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_FALSE(manager.isWaitingForLaunchPath());
    // "second" used up the terminal before "third" ran, and the count is still 1: a launch already
    // in the queue does not have another one prepared.
    EXPECT_EQ(terminalsMade, 1);
}
