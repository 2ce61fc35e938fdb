/*
 * Runs a Unix-domain socket server on its own thread, so that a test can see what a client sends
 * and script the reply. The constructor binds the socket and starts the thread, which polls for a
 * connection or a byte on a wake pipe and deals with one connection at a time. The mutex guards
 * the responder and the recorded requests, which the test and the server thread share. Destruction
 * wakes and joins the thread before any descriptor is closed.
 */
#include "FakeControlServer.h"

#include "SessionControlProtocol.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

FakeControlServer::FakeControlServer(const QString& socketPath) : m_socketPath(socketPath)
{
    m_responder = [](const SessionControlRequest&) { return SessionControlResponse::success(); };
    const QByteArray path = socketPath.toUtf8();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path is refused too, so the zeroed array keeps a terminating zero byte
    // after the copy.
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path) || ::pipe(m_wakeFd) != 0)
        return;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    // Set only once bind and listen have succeeded, so listening() tells whether construction
    // worked; the thread starts last because it reads this field.
    m_listenFd = fd;
    m_thread = std::thread([this] { serve(); });
}

FakeControlServer::~FakeControlServer()
{
    if (m_thread.joinable()) {
        const char stop = 'x';
        [[maybe_unused]] const auto written = ::write(m_wakeFd[1], &stop, 1);
        m_thread.join();
    }
    // Safe without the mutex: only the server thread adds to this list, and it has been joined or
    // was never started.
    for (int connection : m_heldConnections)
        ::close(connection);
    for (int fd : {m_listenFd, m_wakeFd[0], m_wakeFd[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    ::unlink(m_socketPath.toUtf8().constData());
}

void FakeControlServer::setResponder(std::function<SessionControlResponse(const SessionControlRequest&)> responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

std::vector<SessionControlRequest> FakeControlServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeControlServer::serve()
{
    for (;;) {
        pollfd entries[] = {{m_listenFd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0)
            continue;
        // The wake pipe is checked before accept, so a stop request wins over a connection that is
        // still waiting.
        if (entries[1].revents)
            return;
        const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            handle(connection);
    }
}

void FakeControlServer::handle(int connection)
{
    std::string received;
    char chunk[4096];
    while (received.find('\n') == std::string::npos) {
        const ssize_t count = ::read(connection, chunk, sizeof(chunk));
        if (count <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(count));
    }
    auto request = SessionControlRequest::fromJson(SessionControlProtocol::firstLine(received));
    SessionControlResponse response = SessionControlResponse::failure("invalid request");
    {
        // The request is recorded before any answer or close, so a client that has seen either can
        // be followed at once by a call to requests().
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request.value_or(SessionControlRequest("<invalid>")));
        if (request)
            response = m_responder(*request);
    }
    switch (m_behaviour.load()) {
    case Behaviour::NeverAnswer:
        // Kept open so that the client meets silence, not end of file; the destructor closes it.
        m_heldConnections.push_back(connection);
        return;
    case Behaviour::CloseWithoutAnswer:
        break;
    case Behaviour::Answer: {
        const std::string line = SessionControlProtocol::frame(response.toJson().value_or("{}"));
        // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE and could end
        // the test process.
        [[maybe_unused]] const auto sent = ::send(connection, line.data(), line.size(), MSG_NOSIGNAL);
        break;
    }
    }
    ::close(connection);
}
