/*
 * Runs a real SessionControlServer on a Unix socket and talks to it with raw clients, the helper
 * program and a forked process. The handler runs on the test's thread, so a client that needs an
 * answer blocks on a second thread while the test's thread keeps processing events. Time comes
 * from a manual clock: a test advances it and then calls startAndWait(), which wakes the server so
 * that it notices. The later tests fill the connection cap or use up the process's descriptors to
 * see which client is dropped.
 */
#include "SessionControlServer.h"
#include "TempHomeTest.h"

#include "ManualRuntimeClock.h"
#include "ProtocolPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers are compared byte for byte, so the key order and the closing line feed are part of what
// is checked.
constexpr const char* kInvalidRequest = "{\"ok\":false,\"error\":\"invalid request\"}\n";
constexpr const char* kSuccess = "{\"ok\":true}\n";

// The address starts zeroed and at most 107 of the 108 path bytes are copied, so the path always
// ends in a zero; a longer one is cut short.
sockaddr_un addressOf(const QString& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof(address.sun_path) - 1, std::size_t(path.size())));
    return address;
}

// A raw client connection; every blocking call gives up after 30 s so that a broken server fails the
// test instead of hanging it.
class RawClient {
public:
    // Later: the socket is made now and connected by connect(), which needs no new descriptor.
    enum class Connect { Now, Later };

    // Owns its descriptor until close() or the destructor. The time limits are set before
    // connecting, so they are in force from the first blocking call. With Connect::Later,
    // connected() stays false until connect() has succeeded.
    explicit RawClient(const QString& socketPath, Connect when = Connect::Now)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_address(addressOf(socketPath))
    {
        const timeval limit{30, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        if (when == Connect::Now)
            connect();
    }
    ~RawClient() { close(); }

    bool connect()
    {
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_address), sizeof(m_address)) == 0;
        return m_connected;
    }
    bool connected() const { return m_connected; }

    // Sends as much as the server takes; it may stop reading and hang up halfway.
    void send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a hang-up by the server into an error return; without it, SIGPIPE
            // could end the whole test program.
            const ssize_t count = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return;
            sent += std::size_t(count);
        }
    }
    // Closes only the sending half: the server sees the end of the input, and the answer can still
    // be received.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }
    // Everything until the server closes.
    std::string receiveAll()
    {
        std::string received;
        char chunk[4096];
        ssize_t count = 0;
        // One recv() may bring just part of an answer, so the pieces are collected until the
        // server closes (0) or the call fails (-1). What arrived before that is returned either
        // way.
        while ((count = ::recv(m_fd, chunk, sizeof(chunk), 0)) > 0)
            received.append(chunk, std::size_t(count));
        return received;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as given up, so that the destructor does not close a number that
        // may belong to something else by then.
        m_fd = -1;
    }

private:
    int m_fd;
    sockaddr_un m_address;
    bool m_connected = false;
};

}  // namespace

class SessionControlServerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base goes first because the socket path is built from its home().
        TempHomeTest::SetUp();
        m_socketPath = home() + QStringLiteral("/.local/share/Brindlow/brindlow.sock");
    }

    void TearDown() override
    {
        // The server goes before the home does: its socket file lies in there, and the server
        // removes that file when it is destroyed.
        m_server.reset();
        TempHomeTest::TearDown();
    }

    // A started server that records each request and answers success.
    SessionControlServer& startServer(const QString& socketPath = QString())
    {
        // An empty argument stands for the fixture's own path. The handler captures the fixture,
        // which is fine because TearDown() destroys the server first. It runs on the test's
        // thread, so m_requests needs no lock.
        m_server = std::make_unique<SessionControlServer>(m_clock, socketPath.isEmpty() ? m_socketPath : socketPath);
        m_server->onRequest = [this](const SessionControlRequest& request, const SessionControlServer::Reply& reply) {
            m_requests.push_back(request);
            reply(SessionControlResponse::success());
        };
        EXPECT_TRUE(startAndWait(*m_server));
        return *m_server;
    }

    static bool startAndWait(SessionControlServer& server)
    {
        // The spy must exist before start(), or a quick result could be missed. The signal's first
        // argument says whether the server listens; no signal within 30 s counts as a failure. On
        // a server that is already listening this also serves as a wake-up.
        QSignalSpy finished(&server, &SessionControlServer::startFinished);
        server.start();
        EXPECT_TRUE(finished.wait(30000));
        return !finished.isEmpty() && finished.last().at(0).toBool();
    }

    // Runs `client` on its own thread while this thread keeps serving the handler.
    template <typename Client>
    static auto whileServing(Client client)
    {
        // Polling with a zero wait lets qWaitFor() process events in between, which is when the
        // handler gets to run. Calling get() straight away would block this thread, and the client
        // would wait for an answer that could not be given.
        auto future = std::async(std::launch::async, std::move(client));
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    60000));
        return future.get();
    }

    std::string exchange(const std::string& bytes, bool finishSending = true)
    {
        // The path is read here and copied into the closure, so the client's thread does not touch
        // m_server.
        const QString path = m_server->socketPath();
        return whileServing([path, bytes, finishSending] {
            RawClient client(path);
            if (!client.connected())
                return std::string("<not connected>");
            client.send(bytes);
            // Without this the sending side stays open, and the server has to answer on the line
            // feed or the size limit alone. Since receiveAll() reads until the close, an exchange
            // also shows that the server hangs up after answering.
            if (finishSending)
                client.finishSending();
            return client.receiveAll();
        });
    }

    QString m_socketPath;
    // The servers' time, which the test moves; it outlives them.
    ManualRuntimeClock m_clock;
    std::unique_ptr<SessionControlServer> m_server;
    std::vector<SessionControlRequest> m_requests;
};

TEST_F(SessionControlServerTest, TheHelperToolGetsTheHandlersAnswerAndNotReadyBeforeThereIsOne)
{
    // This server is not made by startServer(), so it has no handler yet and the first helper run
    // gets the not-ready answer.
    SessionControlServer server(m_clock, m_socketPath);
    ASSERT_TRUE(startAndWait(server));
    QDir().mkpath(home() + QStringLiteral("/project"));

    const auto runHelper = [&](const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        // The helper learns the socket and the session from its environment; the session id comes
        // back below as sourceSessionId.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRINDLOW_SOCKET"), m_socketPath);
        environment.insert(QStringLiteral("BRINDLOW_SESSION_ID"), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home() + QStringLiteral("/project"));
        process.start(buildBinDirectory() + QStringLiteral("/brindlow"), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Closing the channel gives the helper an end of input, which a command that reads its
        // standard input may wait for.
        process.closeWriteChannel();
        // The handler runs on this thread, so wait without blocking it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };

    const auto [notReadyExit, notReadyError] = runHelper({QStringLiteral("add-project"), QStringLiteral(".")});
    EXPECT_EQ(notReadyExit, 1);
    EXPECT_TRUE(notReadyError.contains(QStringLiteral("Brindlow is not ready"))) << notReadyError.toStdString();

    std::vector<SessionControlRequest> seen;
    server.onRequest = [&seen](const SessionControlRequest& request, const SessionControlServer::Reply& reply) {
        seen.push_back(request);
        // The answer depends on the command: an already registered project still counts as success
        // and gives exit code 0, while the failure for "open" gives exit code 1 and its text on
        // standard error.
        SessionControlResponse response = SessionControlResponse::success();
        if (request.command == "add-project")
            response.alreadyRegistered = true;
        reply(request.command == "open" ? SessionControlResponse::failure("file not found: /nowhere") : response);
    };
    EXPECT_EQ(runHelper({QStringLiteral("add-project"), QStringLiteral(".")}).first, 0);
    EXPECT_EQ(runHelper({QStringLiteral("status-hook")}, R"({"hook_event_name":"Stop"})").first, 0);
    const auto [openExit, openError] = runHelper({QStringLiteral("open"), QStringLiteral("/nowhere")});
    EXPECT_EQ(openExit, 1);
    EXPECT_TRUE(openError.contains(QStringLiteral("file not found: /nowhere"))) << openError.toStdString();

    // Three, not four: the first run came before there was a handler to record it.
    ASSERT_EQ(seen.size(), 3u);
    // The helper makes the path absolute by joining it to its working directory, and the dot stays
    // in.
    EXPECT_EQ(seen[0].path, (home() + QStringLiteral("/project/.")).toStdString());
    // The hook's JSON is not passed on as it is: "status-hook" arrives as the command "status",
    // with hook_event_name moved into hookEvent.
    EXPECT_EQ(seen[1].command, "status");
    EXPECT_EQ(seen[1].hookEvent, "Stop");
    EXPECT_EQ(seen[1].sourceSessionId, "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(seen[2].command, "open");
}

TEST_F(SessionControlServerTest, MalformedRequestsAreAnsweredInvalidAndTheServerKeepsAnswering)
{
    startServer();
    // The largest request that fits: its line feed is the last byte read.
    const auto splitLine = [](std::size_t promptBytes) {
        return "{\"command\":\"split\",\"prompt\":\"" + std::string(promptBytes, 'p') + "\"}\n";
    };
    // The limit is 1048576 bytes for the whole line. The frame around the prompt takes 32 of them,
    // line feed included, which leaves 1048544 for the prompt.
    const std::size_t largestPrompt = 1048576 - splitLine(0).size();
    const std::string justUnderTheLimit = splitLine(largestPrompt);
    // Cases with finishSending off must be answered while the client could still send more. The
    // request cut short has a prompt two bytes too long, so the closing brace and the line feed
    // fall beyond the limit and the rest is not valid JSON; with one byte too many only the line
    // feed would be lost. Of two lines, the first alone is handled.
    const struct {
        const char* name;
        std::string bytes;
        bool finishSending;
        std::string expectedAnswer;
        std::optional<SessionControlRequest> handled;
    } cases[] = {
        {"nothing sent", "", true, kInvalidRequest, {}},
        {"an empty line", "\n", true, kInvalidRequest, {}},
        {"not JSON", "hello\n", true, kInvalidRequest, {}},
        {"invalid UTF-8", "{\"command\":\"open\",\"path\":\"\xff\xfe\"}\n", true, kInvalidRequest, {}},
        {"an array", "[\"command\",\"open\"]\n", true, kInvalidRequest, {}},
        {"no command", "{\"title\":\"x\"}\n", true, kInvalidRequest, {}},
        {"a capitalised key", "{\"Command\":\"open\"}\n", true, kInvalidRequest, {}},
        {"beside as a string", "{\"command\":\"open\",\"beside\":\"true\"}\n", true, kInvalidRequest, {}},
        {"a number in backgroundTasks", "{\"command\":\"status\",\"backgroundTasks\":[\"a\",2]}\n", true,
         kInvalidRequest, {}},
        {"a line of the limit's size without a line feed", std::string(1048576, 'x'), false, kInvalidRequest, {}},
        {"a request cut short by the limit", splitLine(largestPrompt + 2), false, kInvalidRequest, {}},
        {"two requests on two lines", "{\"command\":\"status\"}\n{\"command\":\"open\"}\n", false, kSuccess,
         SessionControlRequest("status")},
        {"no final line feed, then end of sending", "{\"command\":\"add-project\"}", true, kSuccess,
         SessionControlRequest("add-project")},
        {"an unknown command reaches the handler", "{\"command\":\"OPEN\"}\n", false, kSuccess,
         SessionControlRequest("OPEN")},
        {"a request just under the limit", justUnderTheLimit, false, kSuccess, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The follow-up exchange of the previous case has added a request of its own.
        m_requests.clear();
        EXPECT_EQ(exchange(testCase.bytes, testCase.finishSending), testCase.expectedAnswer) << testCase.name;
        if (testCase.handled) {
            ASSERT_EQ(m_requests.size(), 1u) << testCase.name;
            EXPECT_EQ(m_requests.front(), *testCase.handled) << testCase.name;
        } else if (testCase.expectedAnswer == kInvalidRequest) {
            EXPECT_TRUE(m_requests.empty()) << testCase.name;
        }
        // A plain request after each case shows that the bad one did no lasting harm.
        EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess) << "after " << testCase.name;
    }
    // The table checks just the answer for this request. The length of the prompt shows that it
    // reached the handler whole.
    m_requests.clear();
    exchange(justUnderTheLimit, false);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.front().prompt->size(), largestPrompt);
}

TEST_F(SessionControlServerTest, AReplyGivenLaterReachesItsClientWhileOthersAreAnsweredMeanwhile)
{
    startServer();
    // Keeps a copy of the reply beyond the handler's return, which leaves the first client waiting
    // while the server goes on.
    SessionControlServer::Reply held;
    m_server->onRequest = [&held](const SessionControlRequest& request, const SessionControlServer::Reply& reply) {
        if (request.command == "open")
            held = reply;
        else
            reply(SessionControlResponse::success());
    };
    const QString path = m_server->socketPath();
    auto waiting = std::async(std::launch::async, [path] {
        RawClient client(path);
        client.send("{\"command\":\"open\",\"path\":\"/big\"}\n");
        return client.receiveAll();
    });
    // Waiting this way runs the handler; until it has stored the reply there is nothing to call.
    ASSERT_TRUE(QTest::qWaitFor([&held] { return bool(held); }, 30000));
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess) << "answered while the open waits";

    // Both calls come before the client is waited for. The second must have no effect, or the
    // client would see a different answer or an extra line.
    held(SessionControlResponse::failure("too large"));
    held(SessionControlResponse::success());
    EXPECT_TRUE(QTest::qWaitFor([&] { return waiting.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60000));
    EXPECT_EQ(waiting.get(), "{\"ok\":false,\"error\":\"too large\"}\n") << "only the first reply counts";

    // A held reply may outlive its server. Calling it then must simply return, which is all that
    // this last step checks.
    m_server.reset();
    held(SessionControlResponse::success());
}

TEST_F(SessionControlServerTest, AClientThatHangsUpBeforeTheAnswerNeitherKillsTheAppNorStopsTheServer)
{
    // The default action of SIGPIPE ends the process: exactly what must not happen.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    startServer();
    // Written by the client's thread and read by the handler on the test's thread, hence atomic.
    std::atomic<bool> clientGone{false};
    m_server->onRequest = [&clientGone](const SessionControlRequest& request, const SessionControlServer::Reply& reply) {
        // Answer only once the client has closed, so that the answer meets a closed socket.
        while (!clientGone.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        reply(request.command == "split" ? SessionControlResponse::failure(std::string(200000, 'e'))
                                         : SessionControlResponse::success());
    };
    const QString path = m_server->socketPath();
    for (int round = 0; round < 3; ++round) {
        // Lowered again for each round, or the handler would answer before the new client has
        // closed. It stays raised after that, so the status request that follows is answered
        // without a wait.
        clientGone = false;
        whileServing([path, &clientGone] {
            RawClient client(path);
            client.send("{\"command\":\"split\",\"prompt\":\"x\"}\n");
            client.close();
            clientGone = true;
            return 0;
        });
        EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess) << "round " << round;
    }
    std::signal(SIGPIPE, previous);
}

TEST_F(SessionControlServerTest, ASilentClientDelaysNobodyAndIsReadAfterTheIdleTimeOut)
{
    startServer();
    const QString path = m_server->socketPath();
    RawClient silent(path);
    ASSERT_TRUE(silent.connected());
    // There is neither a line feed nor an end of sending, so the server cannot tell yet whether
    // the request is complete.
    silent.send("{\"command\":\"preview\",\"path\":\"/tmp/x\"}");

    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
    // The status request was handled first although the silent client had connected before it.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.front().command, "status");

    // With nothing more coming, what arrived is taken as the request once the idle time-out has passed.
    // A start while listening only wakes the worker, which then reads the moved clock.
    m_clock.advance(SessionControlServer::kIdleTimeout.count());
    EXPECT_TRUE(startAndWait(*m_server));
    // The preview request still has to pass through the handler, so the reading moves to another
    // thread.
    const std::string answer = whileServing([&silent] { return silent.receiveAll(); });
    EXPECT_EQ(answer, kSuccess);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests.back().command, "preview");
    EXPECT_EQ(m_requests.back().path, "/tmp/x");
}

TEST_F(SessionControlServerTest, TheSocketIsPrivateAndALeftoverSocketFileDoesNotStopTheStart)
{
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    // The folder is made here and opened to 0755, so the 0700 found later must come from the
    // server's start.
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    {
        // What a crashed run leaves behind: a socket file that nobody listens on.
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(m_socketPath);
        // bind() creates the file, and closing the descriptor does not remove it. A plain bind()
        // to the same path would then fail with "address in use", so the server has to clear the
        // leftover away first.
        ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(stale);
    }
    ASSERT_TRUE(QFileInfo::exists(m_socketPath));

    startServer();
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(m_socketPath).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type and keeps the permission bits, including the set-id and sticky
    // ones. 0600 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    EXPECT_TRUE(startAndWait(*m_server)) << "a second start while listening changes nothing";
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
    m_server.reset();
    EXPECT_FALSE(QFileInfo::exists(m_socketPath));
}

TEST_F(SessionControlServerTest, PathLengthLimitAndARetryAfterAFailedStart)
{
    // sun_path holds 108 bytes on Linux: a path of 107 bytes plus its terminating zero.
    const QString base = home() + QStringLiteral("/l/");
    const auto pathOfLength = [&](int length) {
        // The fill makes up the difference in bytes: with a base of 20 bytes and 7 for "/s.sock",
        // a length of 107 needs 80 letters.
        const int fill = length - int(base.toUtf8().size()) - int(QByteArray("/s.sock").size());
        return base + QString(fill, QLatin1Char('d')) + QStringLiteral("/s.sock");
    };
    ASSERT_EQ(pathOfLength(107).toUtf8().size(), 107);

    QStringList messages;
    // A Qt message handler is a plain function pointer, so its lambda cannot capture the list and
    // reaches it through a static pointer.
    static QStringList* captured = nullptr;
    captured = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        captured->append(text);
    });
    SessionControlServer tooLong(m_clock, pathOfLength(108));
    // A start that fails this early still reports through startFinished, with false.
    EXPECT_FALSE(startAndWait(tooLong));
    // Put back before the checks, so that later messages do not go into a list that ends with this
    // test.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.contains(QStringLiteral("[SessionControlServer] socket path too long: ") + pathOfLength(108)))
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(tooLong.isListening());

    startServer(pathOfLength(107));
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);

    // A file where the socket's folder should be makes the bind fail; once it is gone, a new start works.
    const QString blockedFolder = home() + QStringLiteral("/blocked");
    QFile blocker(blockedFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The same object is started twice: a failed start must leave it able to try again, without
    // being rebuilt.
    SessionControlServer retried(m_clock, blockedFolder + QStringLiteral("/brindlow.sock"));
    EXPECT_FALSE(startAndWait(retried));
    ASSERT_TRUE(QFile::remove(blockedFolder));
    EXPECT_TRUE(startAndWait(retried));
    EXPECT_TRUE(retried.isListening());
}

TEST_F(SessionControlServerTest, ALaterInstanceKeepsItsSocketWhenTheEarlierOneGoes)
{
    auto earlier = std::make_unique<SessionControlServer>(m_clock, m_socketPath);
    ASSERT_TRUE(startAndWait(*earlier));
    startServer();
    // The path now belongs to the later server's socket. If the earlier one removed whatever file
    // it finds there, new clients could no longer connect.
    earlier.reset();
    ASSERT_TRUE(QFileInfo::exists(m_socketPath));
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
}

TEST_F(SessionControlServerTest, AnotherUserCanNeitherReachTheSocketNorBeServedThroughIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    // Other users must be able to pass through the folders above the socket's own.
    QTemporaryDir base(QStringLiteral("/tmp/brindlow-peer-XXXXXX"));
    // QTemporaryDir makes its folder for the owner alone. The mode 0711 lets others pass through
    // it without listing it.
    ASSERT_TRUE(base.isValid());
    ::chmod(QFile::encodeName(base.path()).constData(), 0711);
    const QString socketPath = base.path() + QStringLiteral("/ctl/brindlow.sock");
    startServer(socketPath);

    // The child becomes "nobody", connects and sends a request; its exit status says what it met.
    const sockaddr_un address = addressOf(socketPath);
    const auto connectAsNobody = [&address] {
        // The server's thread does not exist in the child, and a lock it held would stay held
        // there. The child therefore sticks to plain system calls and leaves by _exit(), which
        // skips the exit handlers inherited from the test program.
        const pid_t child = ::fork();
        if (child == 0) {
            // The order matters: once the user id has been given up, the process may no longer
            // change its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(90);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
                ::_exit(errno == EACCES ? 10 : 91);
            const char request[] = "{\"command\":\"status\"}\n";
            // The length leaves out the terminating zero. The result is ignored because the server
            // may have hung up already, which the recv() below reports.
            [[maybe_unused]] const auto sent = ::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
            char answer[64];
            ::_exit(::recv(fd, answer, sizeof(answer), 0) <= 0 ? 20 : 30);
        }
        int status = 0;
        // Polling with WNOHANG keeps the handler able to run, so a request that got through would
        // be answered and show up as 30.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60000));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(connectAsNobody(), 10) << "the socket's folder keeps other users out";

    // Even with the folder and the socket opened up by hand, the peer's user id is checked.
    ::chmod(QFile::encodeName(base.path() + QStringLiteral("/ctl")).constData(), 0711);
    ::chmod(QFile::encodeName(socketPath).constData(), 0666);
    // The folder and the socket file no longer stand in the way, so connecting works and the
    // refusal has to come from the server.
    EXPECT_EQ(connectAsNobody(), 20) << "closed without an answer";
    EXPECT_TRUE(m_requests.empty());
    // The process's own user is still served after the refusal.
    EXPECT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
}

namespace {

// Lines logged from any thread while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        // Set before the handler is installed, because another thread may log the very next
        // moment; the destructor undoes the two steps in reverse.
        s_current = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            // The server may log from its own thread while the test counts, so both sides take the
            // lock.
            std::lock_guard lock(s_current->m_mutex);
            s_current->m_lines.append(text);
        });
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    int count(const QString& start) const
    {
        std::lock_guard lock(m_mutex);
        // Compares beginnings, so the text that follows the colon in a warning does not matter.
        return int(std::count_if(m_lines.begin(), m_lines.end(),
                                 [&start](const QString& line) { return line.startsWith(start); }));
    }

private:
    static inline CapturedLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Uses up every file descriptor this process may open (under a lowered limit), until release().
class DescriptorExhaustion {
public:
    DescriptorExhaustion()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        // A soft limit of at most 512 keeps the number of duplicates small, and min() avoids
        // raising a lower one. The hard limit stays as it was, so the destructor can restore the
        // old value.
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 512);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorExhaustion()
    {
        release();
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

    // True when not one descriptor is left.
    bool exhaust()
    {
        for (;;) {
            const int fd = ::dup(STDERR_FILENO);
            // EMFILE means that the process has reached its limit; another error gives false. The
            // duplicates stay in m_held, so a second call takes just what has become free since.
            if (fd < 0)
                return errno == EMFILE;
            m_held.push_back(fd);
        }
    }
    void release()
    {
        for (const int fd : m_held)
            ::close(fd);
        // Emptied so that the destructor's own release() does not close numbers that may be in use
        // again.
        m_held.clear();
    }

private:
    rlimit m_saved {};
    std::vector<int> m_held;
};

const QString kAcceptWarning = QStringLiteral("[SessionControlServer] cannot accept a connection:");

}  // namespace

TEST_F(SessionControlServerTest, AConnectionBeyondTheCapClosesTheClientIdleLongest)
{
    // The clock stands still, so no client's idle time-out ends anything here.
    startServer();
    const QString path = m_server->socketPath();
    // Held by pointer because copying a RawClient would copy its descriptor number, and the
    // destructor of the old object would close the socket under the new one.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (std::size_t index = 0; index < SessionControlServer::kMaxConnections; ++index) {
        clients.push_back(std::make_unique<RawClient>(path));
        ASSERT_TRUE(clients.back()->connected());
    }
    // Connections are accepted in the order they came, so the first client has been idle longest.
    RawClient newcomer(path);
    ASSERT_TRUE(newcomer.connected());
    // This blocks the test's thread, so the close has to happen without the handler's thread
    // taking part.
    EXPECT_EQ(clients.front()->receiveAll(), "") << "closed unanswered";

    const auto answerOf = [this](RawClient& client) {
        return whileServing([&client] {
            client.send("{\"command\":\"status\"}\n");
            return client.receiveAll();
        });
    };
    EXPECT_EQ(answerOf(newcomer), kSuccess);
    // Exactly one client makes room: the second oldest is still connected and gets its answer.
    EXPECT_EQ(answerOf(*clients[1]), kSuccess) << "the next one stayed";
    EXPECT_EQ(answerOf(*clients.back()), kSuccess);
}

TEST_F(SessionControlServerTest, AtTheCapAClientWaitingOnTheHandlerIsNeverTheOneClosed)
{
    startServer();
    const QString path = m_server->socketPath();
    // Connected before the others, so by age alone this client would be the first to go.
    RawClient waiting(path);
    std::vector<std::unique_ptr<RawClient>> idle;
    // Differs from the empty answer of a closed client, so a handler that never ran is noticed.
    std::string droppedAnswer = "<not reached>";
    m_server->onRequest = [&](const SessionControlRequest&, const SessionControlServer::Reply& reply) {
        // While this handler runs, the first client's connection waits on it.
        if (idle.empty()) {
            for (std::size_t index = 1; index < SessionControlServer::kMaxConnections; ++index)
                idle.push_back(std::make_unique<RawClient>(path));
            RawClient newcomer(path);
            // The handler has not replied yet, so the waiting client is still busy while this idle
            // one is closed in its place.
            droppedAnswer = idle.front()->receiveAll();
        }
        reply(SessionControlResponse::success());
    };
    const std::string answer = whileServing([&waiting] {
        waiting.send("{\"command\":\"status\"}\n");
        return waiting.receiveAll();
    });
    EXPECT_EQ(answer, kSuccess);
    EXPECT_EQ(droppedAnswer, "") << "the oldest idle client was closed unanswered";
}

TEST_F(SessionControlServerTest, OutOfDescriptorsTheClientIdleLongestMakesRoomOrTheServerWaitsAMoment)
{
    startServer();
    const QString path = m_server->socketPath();
    CapturedLog log;
    DescriptorExhaustion exhaustion;

    // An idle client; a full exchange after it shows that it has been accepted.
    RawClient idle(path);
    ASSERT_TRUE(idle.connected());
    ASSERT_EQ(exchange("{\"command\":\"status\"}\n"), kSuccess);
    // Its descriptor must exist before the table is full; after that, no socket could be made.
    RawClient second(path, RawClient::Connect::Later);
    // Server and clients share one process and so one limit. Sockets already made keep working,
    // but the server has no descriptor left to accept with.
    ASSERT_TRUE(exhaustion.exhaust());
    ASSERT_TRUE(second.connect());
    EXPECT_EQ(idle.receiveAll(), "") << "closed unanswered to free a descriptor";
    const std::string secondAnswer = whileServing([&second] {
        second.send("{\"command\":\"status\"}\n");
        return second.receiveAll();
    });
    EXPECT_EQ(secondAnswer, kSuccess);
    // Making room by closing the idle client is not a failure, so nothing is logged.
    EXPECT_EQ(log.count(kAcceptWarning), 0);

    // With no idle client to close, the server stops accepting for a moment instead of trying again
    // and again: the wake-ups of two starts bring no second attempt.
    RawClient third(path, RawClient::Connect::Later);
    ASSERT_TRUE(exhaustion.exhaust()) << "the descriptor the answered client gave back is taken too";
    ASSERT_TRUE(third.connect());
    // The kernel queues the connection and keeps its bytes, so sending works although the server
    // has not accepted it.
    third.send("{\"command\":\"status\"}\n");
    ASSERT_TRUE(QTest::qWaitFor([&log] { return log.count(kAcceptWarning) > 0; }, 30000));
    // The clock has not moved, so the pause cannot have ended by itself. Each finished start shows
    // that the server has been awake in the meantime.
    EXPECT_TRUE(startAndWait(*m_server));
    EXPECT_TRUE(startAndWait(*m_server));
    EXPECT_EQ(log.count(kAcceptWarning), 1);

    // Descriptors free again are used only once the pause is over.
    exhaustion.release();
    EXPECT_TRUE(startAndWait(*m_server));
    // The two are the status exchange at the beginning and the second client's request.
    EXPECT_EQ(m_requests.size(), 2u) << "not accepted during the pause";
    // Moving the clock wakes nobody; the start that follows makes the server see that the pause is
    // over.
    m_clock.advance(SessionControlServer::kAcceptBackoff.count());
    EXPECT_TRUE(startAndWait(*m_server));
    EXPECT_EQ(whileServing([&third] { return third.receiveAll(); }), kSuccess);
    // Still the one warning from before: the attempt after the pause succeeded.
    EXPECT_EQ(log.count(kAcceptWarning), 1);
}
