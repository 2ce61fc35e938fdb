/*
 * Serves requests over a Unix domain socket, one request and one response per connection. A worker
 * thread does the socket work in a poll() loop, while requests are handled on the thread of the
 * SessionControlServer object. A connection is read up to its first line, which is parsed and
 * passed to answer() by a queued call; the response returns through deliver(), a queue under a
 * mutex and an eventfd that ends the wait. The connection is then written to and closed. Deadlines
 * apply only while the client is being waited for, not while the handler works.
 */
#include "SessionControlServer.h"

#include "FileDescriptor.h"
#include "Logger.h"
#include "SessionControlProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunkBytes = 4096;
constexpr int kListenBacklog = 4;

const Logger& log()
{
    static const Logger logger(QStringLiteral("SessionControlServer"));
    return logger;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// These shortages pass once a descriptor or memory is freed, and the listening socket stays good,
// so accepting is paused rather than given up.
bool isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// Deadlines are kept on the monotonic clock, so that a change of the wall clock neither ends nor
// stretches them.
using Instant = RuntimeClock::Instant;

Instant later(Instant time, std::chrono::milliseconds delay)
{
    return time + delay;
}

// A response that cannot be turned into JSON gives an empty line, which beginAnswer() takes as
// closing the connection unanswered.
std::string framedLine(const SessionControlResponse& response)
{
    const auto json = response.toJson();
    return json ? SessionControlProtocol::frame(*json) : std::string();
}

// The socket's folder must keep other users out: created if missing, ours, and 0700.
bool makeFolderPrivate(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return true;  // binding fails next and says why
    if (info.st_uid != ::geteuid()) {
        log().info(QStringLiteral("the socket folder %1 belongs to another user; the control channel stays off")
                       .arg(folder));
        return false;
    }
    // The mask covers the setuid, setgid and sticky bits as well, so a folder with mode 02700 does
    // not pass for 0700 and is changed.
    if ((info.st_mode & 07777) != S_IRWXU && ::chmod(path.constData(), S_IRWXU) != 0) {
        log().info(QStringLiteral("cannot make the socket folder %1 private: %2").arg(folder, systemError(errno)));
        return false;
    }
    return true;
}

}  // namespace

// Holds the thread and all it works on. requestStart() and the destructor use m_thread without a
// lock and so belong to one thread, the owner's; deliver() touches only guarded state and the wake
// descriptor. The private methods run on the worker, apart from wake() and removeSocketFile().
class SessionControlServer::Worker {
public:
    Worker(SessionControlServer* owner, QString socketPath, RuntimeClock& clock)
        : m_owner(owner), m_socketPath(std::move(socketPath)), m_clock(clock)
    {
    }

    ~Worker()
    {
        // The stop flag is set before the wake, so the loop finds it when poll() returns. Joining
        // comes before the socket file is removed, because the worker writes m_boundFile.
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stopRequested = true;
            }
            wake();
            m_thread.join();
        }
        removeSocketFile();
    }

    void requestStart()
    {
        {
            std::lock_guard lock(m_mutex);
            m_startRequested = true;
        }
        // The thread is made once. A later start only sets the flag and wakes it, so a start that
        // failed to bind can be tried again on the same thread.
        if (!m_thread.joinable()) {
            m_wakeFd = FileDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
            if (!m_wakeFd.valid()) {
                log().info(QStringLiteral("cannot start the control channel: ") + systemError(errno));
                // Queued even though this is the owner's thread, so startFinished is not emitted
                // from inside start() and arrives the same way as the worker's result.
                SessionControlServer* owner = m_owner;
                QMetaObject::invokeMethod(
                    owner, [owner] { emit owner->startFinished(false); }, Qt::QueuedConnection);
                return;
            }
            m_thread = std::thread([this] { run(); });
        }
        wake();
    }

    // The answer line for a connection waiting for its handler; an empty line closes it unanswered.
    void deliver(std::uint64_t connectionId, std::string line)
    {
        {
            std::lock_guard lock(m_mutex);
            m_answers.emplace_back(connectionId, std::move(line));
        }
        wake();
    }

    bool isListening() const { return m_listening.load(); }

private:
    enum class Stage { Reading, AwaitingAnswer, Writing };

    // The buffer serves both directions: the request while reading, then the response while
    // writing, with `sent` counting the bytes already gone.
    struct Connection {
        FileDescriptor fd;
        Stage stage = Stage::Reading;
        std::string bytes;
        std::size_t sent = 0;
        // Moved forward by each transfer, while readDeadline is fixed when the connection is
        // accepted. A client that sends one byte now and then keeps renewing the first but is
        // still ended by the second.
        Instant idleDeadline;
        Instant readDeadline;

        Instant deadline() const
        {
            return stage == Stage::Reading ? std::min(idleDeadline, readDeadline) : idleDeadline;
        }
        // Waiting on the client rather than on the app's handler.
        bool idle() const { return stage != Stage::AwaitingAnswer; }
    };

    void wake()
    {
        if (m_wakeFd.valid()) {
            // An eventfd takes an eight-byte number and adds it to its counter. Several wakes
            // before the worker reads merge into one, which loses nothing because run() takes the
            // whole queue at once.
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(m_wakeFd.get(), &one, sizeof(one));
        }
    }

    void run()
    {
        for (;;) {
            bool start = false;
            std::deque<std::pair<std::uint64_t, std::string>> answers;
            {
                // Flags and answers are taken under the lock and handled after it, so deliver()
                // does not wait for socket work. A wake that comes after the lock is released
                // leaves the eventfd readable, and the next poll() returns at once.
                std::lock_guard lock(m_mutex);
                if (m_stopRequested)
                    break;
                start = std::exchange(m_startRequested, false);
                answers.swap(m_answers);
            }
            if (start) {
                const bool listening = startListening();
                // Stored before the signal is queued, so a slot for startFinished(true) that calls
                // isListening() sees the socket as open.
                m_listening = listening;
                SessionControlServer* owner = m_owner;
                QMetaObject::invokeMethod(
                    owner, [owner, listening] { emit owner->startFinished(listening); }, Qt::QueuedConnection);
            }
            for (auto& [connectionId, line] : answers)
                beginAnswer(connectionId, std::move(line));
            waitAndServe();
        }
        // Open connections are closed unanswered, and answers still in the queue are dropped.
        m_connections.clear();
        m_listenFd.reset();
        m_listening = false;
    }

    void waitAndServe()
    {
        const Instant now = m_clock.monotonicNow();
        if (m_acceptPausedUntil && *m_acceptPausedUntil <= now)
            m_acceptPausedUntil.reset();
        // A pending connection keeps the listening socket readable: while none can be taken, it is not
        // watched, or the wait would end at once, again and again.
        const bool accepting = m_listenFd.valid() && !m_acceptPausedUntil
            && (m_connections.size() < kMaxConnections || slowestIdleConnection());
        // The order of entries matters: the wake descriptor, the listening socket if watched, then
        // the connections in the order of polledConnections. The loops after poll() walk them by
        // the same order.
        std::vector<pollfd> entries{{m_wakeFd.get(), POLLIN, 0}};
        if (accepting)
            entries.push_back({m_listenFd.get(), POLLIN, 0});
        std::vector<std::uint64_t> polledConnections;
        // The end of an accept pause counts as a deadline too; otherwise, with no other event,
        // nothing would wake the loop to accept again.
        std::optional<Instant> nearest = m_acceptPausedUntil;
        for (const auto& [connectionId, connection] : m_connections) {
            // A connection waiting for the handler is left out altogether. poll() reports a
            // hang-up even when no events are asked for, so a client that left early would make
            // the loop spin.
            if (!connection.idle())
                continue;
            entries.push_back({connection.fd.get(), short(connection.stage == Stage::Reading ? POLLIN : POLLOUT), 0});
            polledConnections.push_back(connectionId);
            nearest = nearest ? std::min(*nearest, connection.deadline()) : connection.deadline();
        }
        // -1 waits without limit, for when no deadline exists. A deadline passed 5 ms ago gives
        // -5, which the clamp raises to 0; left negative, it would also mean waiting without
        // limit.
        int timeoutMs = -1;
        if (nearest)
            timeoutMs = int(std::clamp<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(*nearest - now).count(),
                                                0, std::numeric_limits<int>::max()));
        // After an interrupted wait the revents are still the zeros they were set to, so nothing
        // is served and only the deadlines are checked.
        if (::poll(entries.data(), entries.size(), timeoutMs) < 0 && errno != EINTR)
            return;

        // Reading sets the counter back to 0; without it the descriptor would stay readable and
        // each later poll() would return at once.
        if (entries[0].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(m_wakeFd.get(), &count, sizeof(count));
        }
        std::size_t index = 1;
        if (accepting) {
            if (entries[index].revents)
                acceptPending();
            ++index;
        }
        // Ids are kept rather than references, since acceptPending() may have closed one of these
        // connections to make room. serve() looks the id up again, and the index moves on either
        // way.
        for (const std::uint64_t connectionId : polledConnections) {
            const short events = entries[index++].revents;
            if (events)
                serve(connectionId);
        }
        expireDeadlines();
    }

    bool startListening()
    {
        if (m_listenFd.valid())
            return true;
        const QByteArray path = QFile::encodeName(m_socketPath);
        // The limit is on encoded bytes, not characters, and the memcpy into sun_path below relies
        // on it.
        if (std::size_t(path.size()) > SessionControlProtocol::kMaxSocketPathBytes || path.isEmpty()) {
            log().info(QStringLiteral("socket path too long: ") + m_socketPath);
            return false;
        }
        if (!makeFolderPrivate(QFileInfo(m_socketPath).absolutePath()))
            return false;
        // A socket file left by a crashed run (or by another instance) would make the bind fail.
        ::unlink(path.constData());

        // Kept in a local until all steps succeed: an early return closes it and leaves m_listenFd
        // unset, so the next start begins afresh.
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!socket.valid()) {
            log().info(QStringLiteral("socket() failed: ") + systemError(errno));
            return false;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        // The mode is narrowed between bind() and listen(): until listen() a connection is
        // refused, so none is taken under the wider mode.
        if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
            || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), kListenBacklog) != 0) {
            log().info(QStringLiteral("bind/listen failed: ") + systemError(errno));
            return false;
        }
        struct stat info {};
        if (::stat(path.constData(), &info) == 0)
            m_boundFile = std::make_pair(info.st_dev, info.st_ino);
        m_listenFd = std::move(socket);
        return true;
    }

    // Only the socket this server bound goes: a later instance may have replaced it with its own.
    void removeSocketFile()
    {
        if (!m_boundFile)
            return;
        const QByteArray path = QFile::encodeName(m_socketPath);
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode)
            && std::make_pair(info.st_dev, info.st_ino) == *m_boundFile)
            ::unlink(path.constData());
    }

    void acceptPending()
    {
        // Allows one connection to be dropped for each one accepted. If accepting fails again
        // after a drop, the freed descriptor did not help, and closing more clients would be in
        // vain, so accepting pauses.
        bool droppedForDescriptor = false;
        for (;;) {
            if (m_connections.size() >= kMaxConnections && !slowestIdleConnection())
                return;
            FileDescriptor client(::accept4(m_listenFd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!client.valid()) {
                // Saved at once, because connectionWaiting() and the logging make calls that may
                // change errno.
                const int error = errno;
                if (error == EINTR || error == ECONNABORTED)
                    continue;
                // Accepting asks for a descriptor before it looks for a connection: only one that waits
                // is worth making room for.
                if (!isOutOfDescriptors(error) || !connectionWaiting())
                    return;
                if (!droppedForDescriptor && dropSlowestIdleConnection()) {
                    droppedForDescriptor = true;
                    continue;
                }
                m_acceptPausedUntil = later(m_clock.monotonicNow(), kAcceptBackoff);
                log().warning(QStringLiteral("cannot accept a connection: %1; trying again in %2 ms")
                                  .arg(systemError(error))
                                  .arg(kAcceptBackoff.count()));
                return;
            }
            droppedForDescriptor = false;
            ucred peer{};
            socklen_t size = sizeof(peer);
            if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
                log().info(QStringLiteral("refused a connection from user id %1").arg(peer.uid));
                continue;
            }
            // Room is made only after the user check, so a refused connection does not cost a
            // waiting one its place. The check at the top of the loop has made sure that one can
            // be dropped.
            if (m_connections.size() >= kMaxConnections)
                dropSlowestIdleConnection();
            const Instant now = m_clock.monotonicNow();
            Connection connection;
            connection.fd = std::move(client);
            connection.idleDeadline = later(now, kIdleTimeout);
            connection.readDeadline = later(now, kReadDeadline);
            // Ids only count up, so a late answer for a closed connection finds nothing instead of
            // reaching a newer client.
            m_connections.emplace(++m_lastConnectionId, std::move(connection));
        }
    }

    bool connectionWaiting() const
    {
        pollfd entry{m_listenFd.get(), POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
    }

    // The connection whose client has kept it waiting longest; the older one of two alike.
    std::optional<std::uint64_t> slowestIdleConnection() const
    {
        std::optional<std::uint64_t> slowest;
        for (const auto& [connectionId, connection] : m_connections) {
            if (connection.idle() && (!slowest || connection.idleDeadline < m_connections.at(*slowest).idleDeadline))
                slowest = connectionId;
        }
        return slowest;
    }

    // Closes it unanswered; false when every connection waits on the handler.
    bool dropSlowestIdleConnection()
    {
        const std::optional<std::uint64_t> slowest = slowestIdleConnection();
        if (slowest)
            m_connections.erase(*slowest);
        return slowest.has_value();
    }

    void serve(std::uint64_t connectionId)
    {
        const auto found = m_connections.find(connectionId);
        if (found == m_connections.end())
            return;
        if (found->second.stage == Stage::Reading)
            readFrom(connectionId, found->second);
        else if (found->second.stage == Stage::Writing)
            writeTo(connectionId, found->second);
    }

    void readFrom(std::uint64_t connectionId, Connection& connection)
    {
        char chunk[kReadChunkBytes];
        for (;;) {
            // Never past the limit, so that whether a long line fits does not depend on how it arrived.
            const std::size_t wanted =
                std::min(sizeof(chunk), SessionControlProtocol::kMaxRequestBytes - connection.bytes.size());
            // `wanted` stays above 0, since a full buffer ends the loop; a read of 0 bytes would
            // look like the end of the stream. With 100 bytes of room left it asks for 100, not
            // 4096.
            const ssize_t count = ::recv(connection.fd.get(), chunk, wanted, 0);
            if (count > 0) {
                connection.bytes.append(chunk, std::size_t(count));
                connection.idleDeadline = later(m_clock.monotonicNow(), kIdleTimeout);
                // Searching the new chunk is enough: a line feed in an earlier one would have
                // ended the reading then.
                if (std::memchr(chunk, '\n', std::size_t(count))
                    || connection.bytes.size() >= SessionControlProtocol::kMaxRequestBytes)
                    break;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            break;  // end of stream or a broken connection: take what came
        }
        // May erase the connection, so the reference must not be used afterwards.
        finishReading(connectionId, connection);
    }

    void finishReading(std::uint64_t connectionId, Connection& connection)
    {
        const std::string_view line = SessionControlProtocol::firstLine(connection.bytes);
        auto request = line.empty() ? std::nullopt : SessionControlRequest::fromJson(line);
        // Swapping with an empty string gives the memory back while the handler works, which
        // clear() need not do. `line` is a view, so the parsing has to come first.
        std::string().swap(connection.bytes);
        if (!request) {
            startWriting(connectionId, connection, framedLine(SessionControlResponse::failure("invalid request")));
            return;
        }
        connection.stage = Stage::AwaitingAnswer;
        SessionControlServer* owner = m_owner;
        QMetaObject::invokeMethod(
            owner, [owner, connectionId, request = std::move(*request)] { owner->answer(connectionId, request); },
            Qt::QueuedConnection);
    }

    // A second answer, or one for a connection already closed, is ignored here, so the handler's
    // callback may be called more than once without harm to the exchange.
    void beginAnswer(std::uint64_t connectionId, std::string line)
    {
        const auto found = m_connections.find(connectionId);
        if (found == m_connections.end() || found->second.stage != Stage::AwaitingAnswer)
            return;
        if (line.empty()) {
            m_connections.erase(found);
            return;
        }
        startWriting(connectionId, found->second, std::move(line));
    }

    void startWriting(std::uint64_t connectionId, Connection& connection, std::string line)
    {
        connection.stage = Stage::Writing;
        connection.bytes = std::move(line);
        connection.sent = 0;
        connection.idleDeadline = later(m_clock.monotonicNow(), kIdleTimeout);
        // Tries to send straight away, so an answer that fits the socket buffer needs no further
        // poll(). The connection may be gone when this returns.
        writeTo(connectionId, connection);
    }

    // A client that has gone away makes the send fail with EPIPE; MSG_NOSIGNAL keeps that from
    // raising SIGPIPE, which would end the whole app.
    void writeTo(std::uint64_t connectionId, Connection& connection)
    {
        while (connection.sent < connection.bytes.size()) {
            // A send may take only part. If 6000 of 10000 bytes go and the next send would block,
            // `sent` stays at 6000 and the next POLLOUT resumes there with the remaining 4000.
            const ssize_t count = ::send(connection.fd.get(), connection.bytes.data() + connection.sent,
                                         connection.bytes.size() - connection.sent, MSG_NOSIGNAL);
            if (count > 0) {
                connection.sent += std::size_t(count);
                connection.idleDeadline = later(m_clock.monotonicNow(), kIdleTimeout);
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            break;
        }
        // Reached when the whole line is sent and when the connection broke; closing tells the
        // client that the answer has ended.
        m_connections.erase(connectionId);
    }

    void expireDeadlines()
    {
        const Instant now = m_clock.monotonicNow();
        // Collected first, because handling one may erase it from the map being walked. Each step
        // erases at most its own connection, so at() finds the others.
        std::vector<std::uint64_t> expired;
        for (const auto& [connectionId, connection] : m_connections) {
            if (connection.idle() && connection.deadline() <= now)
                expired.push_back(connectionId);
        }
        for (const std::uint64_t connectionId : expired) {
            auto& connection = m_connections.at(connectionId);
            // A reader out of time is treated as if its stream had ended: what came is parsed, and
            // a client that sent nothing is told the request is invalid.
            if (connection.stage == Stage::Reading)
                finishReading(connectionId, connection);
            else
                m_connections.erase(connectionId);
        }
    }

    SessionControlServer* const m_owner;
    const QString m_socketPath;
    RuntimeClock& m_clock;
    std::thread m_thread;
    // Created before the thread starts and not replaced afterwards, so both sides use it without
    // the lock.
    FileDescriptor m_wakeFd;
    std::atomic<bool> m_listening{false};

    // Guards the two flags and the queue below.
    std::mutex m_mutex;
    bool m_startRequested = false;
    bool m_stopRequested = false;
    std::deque<std::pair<std::uint64_t, std::string>> m_answers;

    // Touched by the worker thread only (and by the destructor once it has ended).
    FileDescriptor m_listenFd;
    // Device and inode of the bound socket file, by which removeSocketFile() knows it again; none
    // until a bind succeeded.
    std::optional<std::pair<dev_t, ino_t>> m_boundFile;
    std::map<std::uint64_t, Connection> m_connections;
    std::uint64_t m_lastConnectionId = 0;
    // Set while no connection is accepted after the descriptors ran out.
    std::optional<Instant> m_acceptPausedUntil;
};

SessionControlServer::SessionControlServer(RuntimeClock& clock, const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath), m_worker(std::make_unique<Worker>(this, socketPath, clock))
{
}

// The worker is joined while the QObject base still exists, so calls it queues until then have a
// valid target; those not yet run are discarded with the object.
SessionControlServer::~SessionControlServer() = default;

void SessionControlServer::start()
{
    m_worker->requestStart();
}

bool SessionControlServer::isListening() const
{
    return m_worker->isListening();
}

void SessionControlServer::answer(std::uint64_t connectionId, const SessionControlRequest& request)
{
    // Answered at once, since a connection waiting for its answer has no deadline and would
    // otherwise stay open.
    if (!onRequest) {
        m_worker->deliver(connectionId, framedLine(SessionControlResponse::failure("Brindlow is not ready")));
        return;
    }
    // The handler may keep the callback and call it after the server has gone; the guarded pointer
    // then makes it do nothing. It must be called on this thread, as the check does not hold off a
    // deletion elsewhere.
    QPointer<SessionControlServer> server(this);
    onRequest(request, [server, connectionId](const SessionControlResponse& response) {
        // The worker drops an answer for a connection that has had one already.
        if (server)
            server->m_worker->deliver(connectionId, framedLine(response));
    });
}
