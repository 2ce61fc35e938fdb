/*
 * Runs the built command-line helper as a separate process and checks its exit code, its output
 * and the request it sends over the control socket. Each test starts with a fresh
 * FakeControlServer; run() points the helper at its socket through environment variables, and
 * onlyRequest() returns what the server recorded. The record grows for as long as a server lives,
 * so tests that compare one request after another call restartServer() between runs. Success is
 * expected to exit with 0, a failed operation with 1 and wrong usage with 2.
 */
#include "FakeControlServer.h"
#include "NonRegularFile.h"
#include "SessionControlProtocol.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

namespace {
constexpr const char* kSessionId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// The result of one helper process. An exit code of -1 means that it did not exit normally, so a
// crash cannot pass for one of the codes the tests expect.
struct HelperRun {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};
}  // namespace

// Runs the built helper against a stand-in of the app's control socket.
class HelperToolTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_socketPath = home() + QStringLiteral("/run/brindlow.sock");
        m_workingDirectory = home() + QStringLiteral("/project");
        // mkpath also creates the missing parent, so this one call makes both the project folder
        // and its docs folder.
        QDir().mkpath(m_workingDirectory + QStringLiteral("/docs"));
        restartServer();
    }

    // A fresh server with no recorded requests; the old one goes first, as it removes its socket file.
    void restartServer()
    {
        m_server.reset();
        m_server = std::make_unique<FakeControlServer>(m_socketPath);
        ASSERT_TRUE(m_server->listening());
    }

    void TearDown() override
    {
        // The server goes before the base class tears down, because its destructor still has to
        // join its thread and unlink a socket file under home().
        m_server.reset();
        TempHomeTest::TearDown();
    }

    // Runs the helper to its end with the given arguments and standard input. An empty environment
    // stands for sessionEnvironment(), so a test that needs a variable changed or missing starts
    // from that one and edits it.
    HelperRun run(const QStringList& arguments, const QByteArray& input = {},
                  const QProcessEnvironment& environment = QProcessEnvironment())
    {
        QProcessEnvironment env = environment.isEmpty() ? sessionEnvironment() : environment;
        // Setting the process's working directory does not change PWD, which would otherwise still
        // name the folder the tests were started from.
        env.insert(QStringLiteral("PWD"), m_workingDirectory);
        QProcess process;
        process.setProgram(buildBinDirectory() + QStringLiteral("/brindlow"));
        process.setArguments(arguments);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_workingDirectory);
        process.start();
        EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
        process.write(input);
        // Gives the helper end of file on its standard input; a command that reads its input to
        // the end would otherwise wait until the time limit below.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Starts from the environment of the test process and overrides just the two variables that
    // tie the helper to this server and session.
    QProcessEnvironment sessionEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRINDLOW_SOCKET"), m_socketPath);
        env.insert(QStringLiteral("BRINDLOW_SESSION_ID"), QString::fromLatin1(kSessionId));
        return env;
    }

    // Returns the single recorded request. Because it returns a value it cannot use ASSERT, so a
    // wrong count is reported by EXPECT, and an empty record yields a default request instead of a
    // call to front() on an empty vector.
    SessionControlRequest onlyRequest() const
    {
        const auto requests = m_server->requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? SessionControlRequest() : requests.front();
    }

    // Joins by plain text and does not clean the path: "." becomes "<project>/.", which is the
    // form the add-project test expects in the request.
    std::string inProject(const char* relative) const
    {
        return (m_workingDirectory + QLatin1Char('/') + QString::fromUtf8(relative)).toStdString();
    }

    QString m_socketPath;
    QString m_workingDirectory;
    std::unique_ptr<FakeControlServer> m_server;
};

TEST_F(HelperToolTest, OpenSendsTheAbsolutePathTheSessionAndWhetherBeside)
{
    // The space in the file name shows that the argument reaches the request as one path, and the
    // relative name must arrive joined to the working folder.
    const HelperRun beside = run({QStringLiteral("open"), QStringLiteral("--beside"), QStringLiteral("docs/a b.md")});
    EXPECT_EQ(beside.exitCode, 0) << beside.standardError.toStdString();
    SessionControlRequest expected("open");
    expected.path = inProject("docs/a b.md");
    expected.beside = true;
    expected.sourceSessionId = kSessionId;
    EXPECT_EQ(onlyRequest(), expected);
    EXPECT_TRUE(beside.standardOutput.contains(QStringLiteral("a b.md")));

    restartServer();
    const HelperRun plain = run({QStringLiteral("open"), QStringLiteral("/etc/hostname")});
    EXPECT_EQ(plain.exitCode, 0);
    // Only path and beside change; the session ID set above is still expected, and an absolute
    // argument must arrive as it was given.
    expected.path = "/etc/hostname";
    expected.beside = false;
    EXPECT_EQ(onlyRequest(), expected);
}

TEST_F(HelperToolTest, SplitCarriesThePromptFileExactlyAndAnswersWithTheNewSession)
{
    // Leading spaces, non-ASCII text, quotes, shell-like text, a backslash followed by n and a
    // final newline would each show up if the helper trimmed, expanded or re-encoded the prompt.
    const QByteArray prompt = "  Background: 決定済み\n\nTask: \"go\" $HOME `x` \\n\n";
    QFile file(m_workingDirectory + QStringLiteral("/handoff.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(prompt);
    // Closing flushes QFile's buffer; the helper is another process and would otherwise find the
    // file empty or cut short.
    file.close();
    m_server->setResponder([](const SessionControlRequest&) {
        SessionControlResponse response = SessionControlResponse::success();
        response.sessionId = "3C1D2E4F-0000-4000-8000-00000000ABCD";
        return response;
    });

    // Covers both ways to give an option its value, "--title X" and "--prompt-file=X". The
    // relative --cwd is expected back as an absolute path, while the agent is a bare name and is
    // expected unchanged.
    const HelperRun result = run({QStringLiteral("split"), QStringLiteral("--title"), QStringLiteral("Docs pass"),
                                  QStringLiteral("--prompt-file=handoff.md"), QStringLiteral("--cwd"),
                                  QStringLiteral("docs"), QStringLiteral("--agent"), QStringLiteral("reviewer")});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    SessionControlRequest expected("split");
    expected.title = "Docs pass";
    expected.prompt = prompt.toStdString();
    expected.cwd = inProject("docs");
    expected.agent = "reviewer";
    // The caller's folder is sent next to cwd and stays the project folder even though --cwd names
    // docs.
    expected.callerDirectory = m_workingDirectory.toStdString();
    expected.sourceSessionId = kSessionId;
    EXPECT_EQ(onlyRequest(), expected);
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("3C1D2E4F-0000-4000-8000-00000000ABCD")));
}

TEST_F(HelperToolTest, SplitLeavesTheWorkingFolderToTheAppAndMakesAgentPathsAbsolute)
{
    QFile file(m_workingDirectory + QStringLiteral("/p.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("continue");
    file.close();

    const HelperRun result = run({QStringLiteral("split"), QStringLiteral("--prompt-file"), QStringLiteral("p.txt"),
                                  QStringLiteral("--agent"), QStringLiteral(".claude/agents/x.md")});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const SessionControlRequest request = onlyRequest();
    // An absent option must leave the field unset, not filled with the helper's own folder; that
    // folder travels in callerDirectory instead.
    EXPECT_FALSE(request.cwd) << "without --cwd the app chooses the folder";
    EXPECT_FALSE(request.title);
    // An agent given as a path is made absolute, unlike the bare name "reviewer" in the test
    // before.
    EXPECT_EQ(request.agent, inProject(".claude/agents/x.md"));
    EXPECT_EQ(request.callerDirectory, m_workingDirectory.toStdString());
}

// Each rejected prompt file must end with exit code 1 and a message that says why, and must send
// nothing. A file that fits is sent last to the same server, so its request must be the only one
// recorded.
TEST_F(HelperToolTest, SplitReadsOnlyARegularPromptFileThatFitsInOneRequest)
{
    const std::size_t limit = SessionControlProtocol::kMaxRequestBytes;
    // Writes a file into the project and returns its full path. The QFile is destroyed on return,
    // which flushes and closes it before the helper opens it.
    const auto promptFile = [this](const QString& name, const QByteArray& content) {
        QFile file(m_workingDirectory + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // Pairs of a path and the text expected in standard error. /dev/zero has no end, so a helper
    // that read first and checked the size afterwards would never finish.
    std::vector<std::pair<QString, QString>> cases {
        {QStringLiteral("/dev/zero"),
         QStringLiteral("the prompt file /dev/zero is a character device, not a regular file; write the prompt to a "
                        "regular file")},
    };
    for (const NonRegularFile kind : kNonRegularFiles) {
        // The enum value in the name gives each kind of file its own path, so they can lie side by
        // side in one folder.
        const QString path = m_workingDirectory + QStringLiteral("/prompt-%1").arg(int(kind));
        ASSERT_TRUE(placeNonRegularFile(kind, path));
        cases.push_back({path, QStringLiteral("the prompt file %1 is %2, not a regular file; write the prompt to a "
                                              "regular file")
                                   .arg(path, kindText(kind))});
    }
    // One byte over the limit before anything is escaped, so the message is expected to give the
    // file's own size, limit + 1.
    const QString tooLarge = promptFile(QStringLiteral("large.md"), QByteArray(int(limit) + 1, 'p'));
    cases.push_back({tooLarge, QStringLiteral("the prompt file %1 is %2 bytes, more than the %3 bytes that one request "
                                              "to Brindlow can carry; shorten the prompt")
                                   .arg(tooLarge)
                                   .arg(limit + 1)
                                   .arg(limit)});
    // Each quotation mark takes two bytes in the request.
    const QString quoted = promptFile(QStringLiteral("quoted.md"), QByteArray(int(limit) / 2 + 1, '"'));
    // With a limit of 100 this would be 51 quotation marks: the file is below the limit, but its
    // escaped form takes 102 bytes. The expected text starts at "bytes", so the reported size
    // itself is left unchecked.
    cases.push_back({quoted, QStringLiteral("bytes, more than the %1 bytes that one request to Brindlow can carry; "
                                            "shorten the prompt")
                                 .arg(limit)});

    for (const auto& [path, message] : cases) {
        const HelperRun result = run({QStringLiteral("split"), QStringLiteral("--prompt-file"), path});
        EXPECT_EQ(result.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(result.standardError.contains(message)) << result.standardError.toStdString();
    }
    EXPECT_TRUE(m_server->requests().empty());

    // These letters need no escaping, so half the limit stays half the limit and leaves room for
    // the rest of the request.
    const QString fits = promptFile(QStringLiteral("fits.md"), QByteArray(int(limit) / 2, 'p'));
    const HelperRun result = run({QStringLiteral("split"), QStringLiteral("--prompt-file"), fits});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(onlyRequest().prompt->size(), limit / 2);
}

TEST_F(HelperToolTest, AddProjectReportsWhetherTheFolderWasKnown)
{
    for (const bool known : {false, true}) {
        // A new server in each round keeps onlyRequest() at one request; it also drops the
        // responder, so that is set again below.
        restartServer();
        m_server->setResponder([known](const SessionControlRequest&) {
            SessionControlResponse response = SessionControlResponse::success();
            response.alreadyRegistered = known;
            return response;
        });
        const HelperRun result = run({QStringLiteral("add-project"), QStringLiteral(".")});
        EXPECT_EQ(result.exitCode, 0);
        SessionControlRequest expected("add-project");
        expected.path = inProject(".");
        EXPECT_EQ(onlyRequest(), expected);
        // Comparing with known checks both directions: "already" must be printed when the folder
        // was registered and must be missing when it was not.
        EXPECT_EQ(result.standardOutput.contains(QStringLiteral("already")), known)
            << result.standardOutput.toStdString();
    }
}

// Feeds hook JSON through standard input and compares the whole status request, so a field that
// should stay unset is checked as well. Standard output must be empty in every case.
TEST_F(HelperToolTest, StatusHookReportsTheEventAndPrintsNothingForTheAgent)
{
    struct Case {
        const char* input;
        const char* event;
        std::optional<std::string> notificationType;
        std::optional<std::vector<std::string>> backgroundTasks;
    };
    // A Stop event yields a task list: the first task is named by its description, and the second,
    // whose description is empty, by its agent_type "Explore". Stop without the member still
    // expects an empty list, not an unset field. PreToolUse expects the field unset even though
    // its input carries a task.
    const Case cases[] = {
        {R"({"session_id":"x","hook_event_name":"UserPromptSubmit","prompt":"hi"})", "UserPromptSubmit", {}, {}},
        {R"({"hook_event_name":"Notification","notification_type":"permission_prompt","message":"m"})",
         "Notification", "permission_prompt", {}},
        {R"({"hook_event_name":"Stop","background_tasks":[{"id":"b1","type":"shell","status":"running",)"
         R"("description":"npm run build","command":"npm run build"},{"id":"a7","type":"subagent","description":"",)"
         R"("agent_type":"Explore"}]})",
         "Stop", {}, std::vector<std::string>{"npm run build", "Explore"}},
        {R"({"hook_event_name":"Stop","stop_hook_active":false})", "Stop", {}, std::vector<std::string>{}},
        {R"({"hook_event_name":"PreToolUse","tool_name":"Bash","background_tasks":[{"id":"z"}]})", "PreToolUse", {}, {}},
    };
    for (const Case& testCase : cases) {
        restartServer();
        const HelperRun result = run({QStringLiteral("status-hook")}, testCase.input);
        EXPECT_EQ(result.exitCode, 0) << testCase.input << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty());
        SessionControlRequest expected("status");
        expected.sourceSessionId = kSessionId;
        expected.hookEvent = testCase.event;
        expected.notificationType = testCase.notificationType;
        expected.backgroundTasks = testCase.backgroundTasks;
        EXPECT_EQ(onlyRequest(), expected) << testCase.input;
    }
}

TEST_F(HelperToolTest, PreviewHookSendsTheWrittenFileOrNothing)
{
    // The relative file_path is joined to the cwd in the JSON, giving "/srv/app/src/main.c"; the
    // folder the helper runs in plays no part.
    const HelperRun written = run({QStringLiteral("preview-hook")},
                                  R"({"hook_event_name":"PostToolUse","tool_name":"Write","cwd":"/srv/app",)"
                                  R"("tool_input":{"file_path":"src/main.c","content":"x"}})");
    EXPECT_EQ(written.exitCode, 0) << written.standardError.toStdString();
    EXPECT_TRUE(written.standardOutput.isEmpty());
    SessionControlRequest expected("preview");
    expected.path = "/srv/app/src/main.c";
    expected.sourceSessionId = kSessionId;
    EXPECT_EQ(onlyRequest(), expected);

    restartServer();
    // Without a file_path there is nothing to preview. This counts as success, so the exit code is
    // 0 and no request is sent.
    const HelperRun noFile = run({QStringLiteral("preview-hook")},
                                 R"({"hook_event_name":"PostToolUse","tool_name":"Edit","tool_input":{}})");
    EXPECT_EQ(noFile.exitCode, 0);
    EXPECT_TRUE(m_server->requests().empty());
}

TEST_F(HelperToolTest, TheAppsRefusalIsPrintedAndFails)
{
    // The server answers normally here, but with a failure, so this covers a refusal and not a
    // broken connection. The reason must go to standard error and leave standard output empty.
    m_server->setResponder([](const SessionControlRequest&) {
        return SessionControlResponse::failure("file not found: /nope");
    });
    const HelperRun result = run({QStringLiteral("open"), QStringLiteral("/nope")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("file not found: /nope")));
}

TEST_F(HelperToolTest, ReportsAppNotRunningWithoutWaiting)
{
    m_server.reset();
    // A socket file left by a crashed app refuses connections just like a missing one.
    FakeControlServer stale(home() + QStringLiteral("/run/stale.sock"));
    QProcessEnvironment missing = sessionEnvironment();
    // Nothing is bound to this path. Both an ordinary command and a hook have to report it, and a
    // hook too must fail with 1.
    missing.insert(QStringLiteral("BRINDLOW_SOCKET"), home() + QStringLiteral("/run/none.sock"));
    for (const QStringList& arguments : {QStringList{QStringLiteral("open"), QStringLiteral("x")},
                                         QStringList{QStringLiteral("status-hook")}}) {
        const HelperRun result = run(arguments, R"({"hook_event_name":"Stop"})", missing);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("Brindlow is not running")))
            << result.standardError.toStdString();
    }

    // With the variable gone the helper has no socket to try, and the message has to name the
    // variable that is missing.
    QProcessEnvironment outside = sessionEnvironment();
    outside.remove(QStringLiteral("BRINDLOW_SOCKET"));
    const HelperRun noSocket = run({QStringLiteral("add-project"), QStringLiteral(".")}, {}, outside);
    EXPECT_EQ(noSocket.exitCode, 1);
    EXPECT_TRUE(noSocket.standardError.contains(QStringLiteral("BRINDLOW_SOCKET")));
}

TEST_F(HelperToolTest, ConnectionsThatEndBadlyFailWithoutHangingTheHook)
{
    // The server reads the request and then closes, so the helper meets end of file where it
    // expected an answer.
    m_server->setBehaviour(FakeControlServer::Behaviour::CloseWithoutAnswer);
    const HelperRun closed = run({QStringLiteral("status-hook")}, R"({"hook_event_name":"Stop"})");
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_TRUE(closed.standardError.contains(QStringLiteral("without answering")));

    // The connection now stays open in silence, so only a time limit inside the helper can end the
    // run. It has to expire before the 60000 ms that run() waits.
    m_server->setBehaviour(FakeControlServer::Behaviour::NeverAnswer);
    const HelperRun silent = run({QStringLiteral("status-hook")}, R"({"hook_event_name":"Stop"})");
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.standardError.contains(QStringLiteral("did not answer in time")));
}

TEST_F(HelperToolTest, BadUsageNeverSendsAndHooksNeverBlockTheTool)
{
    // Each entry is one wrong command line: no command, an unknown command, a missing operand, an
    // unknown option, split without a prompt file, an option without its value, and one operand
    // too many.
    const QList<QStringList> usage = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("open")},
        {QStringLiteral("open"), QStringLiteral("--sideways"), QStringLiteral("x")},
        {QStringLiteral("split"), QStringLiteral("--title"), QStringLiteral("t")},
        {QStringLiteral("split"), QStringLiteral("--prompt-file")},
        {QStringLiteral("add-project"), QStringLiteral("a"), QStringLiteral("b")},
    };
    for (const QStringList& arguments : usage) {
        const HelperRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    // The command line is well formed and only the file is absent, so this is a failed operation
    // with code 1, not a usage error with code 2.
    const HelperRun missingFile =
        run({QStringLiteral("split"), QStringLiteral("--prompt-file"), QStringLiteral("absent.md")});
    EXPECT_EQ(missingFile.exitCode, 1);
    EXPECT_TRUE(missingFile.standardError.contains(QStringLiteral("absent.md")));

    // Exit status 2 would make the agent tool block the tool call, so a hook fails with 1.
    for (const QByteArray& input : {QByteArray("not json"), QByteArray(R"({"no_event":1})"), QByteArray()}) {
        const HelperRun result = run({QStringLiteral("status-hook")}, input);
        EXPECT_EQ(result.exitCode, 1) << input.toStdString();
    }
    // Checked once for all the runs above: none of them may have reached the server.
    EXPECT_TRUE(m_server->requests().empty());

    const HelperRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.contains(QStringLiteral("add-project")));
}
