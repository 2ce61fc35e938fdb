/*
 * Carries one request to the app over a Unix stream socket and brings back one answer line.
 * exchange() opens a non-blocking socket, then connects, sends and receives in that order, and the
 * first step to fail ends the exchange with its reason. The steps share one deadline, so time
 * spent connecting is no longer available for the answer. Since the socket never blocks, a step
 * that cannot proceed sleeps or polls for at most the time left.
 */
#include "ControlConnection.h"

#include "FileDescriptor.h"
#include "SessionControlProtocol.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace ControlConnection {

namespace {

// A response is one short JSON line; anything far larger is not from the app.
constexpr std::size_t kMaxResponseBytes = 16 * 1024 * 1024;

HelperFailure failure(std::string message)
{
    return HelperFailure{std::move(message)};
}

HelperFailure timedOut()
{
    return failure("Brindlow did not answer in time; the app may be busy. Try again in a moment.");
}

// False means the time ran out or poll failed, and callers report both as a timeout. True can also
// mean a hang-up or a socket error, which the caller's next send or recv then reports.
bool waitFor(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is asked for again on every round, so a signal that interrupts the wait
        // does not restart the full budget.
        const int ready = ::poll(&entry, 1, deadline.remainingMs());
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Connects the descriptor; a full listen queue (the app busy with earlier requests) is retried until
// the deadline rather than blocking without bound.
Result<void, HelperFailure> connectTo(const FileDescriptor& socket, const sockaddr_un& address,
                                      const std::string& socketPath, const Deadline& deadline)
{
    for (;;) {
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return {};
        // Saved at once, because later calls may overwrite errno before the message is built.
        const int error = errno;
        if (error == EINTR)
            continue;
        // A retry after an interrupted or pending attempt can find the connection already made,
        // which is success.
        if (error == EISCONN)
            return {};
        if (error == ENOENT || error == ECONNREFUSED) {
            return failure("Brindlow is not running (nothing is listening at " + socketPath
                           + "). Start Brindlow and try again.");
        }
        // On a Unix socket a full listen queue gives EAGAIN, and poll cannot announce when a place
        // comes free, so the attempt is repeated after a short sleep.
        if (error == EAGAIN || error == EINPROGRESS || error == EALREADY) {
            if (deadline.expired())
                return timedOut();
            // The sleep never passes the deadline: with 7 ms left it lasts 7 ms, not 20.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, deadline.remainingMs())));
            continue;
        }
        return failure("cannot connect to Brindlow at " + socketPath + ": " + std::strerror(error));
    }
}

Result<void, HelperFailure> sendAll(int fd, const std::string& bytes, const Deadline& deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
        // would by default end the helper before it could print a reason.
        const ssize_t written = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            // A send may take only part of the bytes, so the next one starts after those already
            // accepted.
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return timedOut();
            continue;
        }
        return failure(std::string("Brindlow closed the connection while the request was sent: ")
                       + std::strerror(errno));
    }
    return {};
}

// Reads until a line feed arrives or the app closes its end, so the app need not close the
// connection for the answer to count.
Result<std::string, HelperFailure> receiveLine(int fd, const Deadline& deadline)
{
    std::string received;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
        if (count > 0) {
            received.append(chunk, static_cast<std::size_t>(count));
            // The whole buffer is searched, and before the size limit is applied, so an answer
            // whose line feed has arrived is not refused for its size.
            if (received.find('\n') != std::string::npos)
                break;
            if (received.size() > kMaxResponseBytes)
                return failure("Brindlow's answer is too large to be a response");
            continue;
        }
        // An end without a line feed is no failure in itself: the bytes received so far go on as
        // the answer, and only an empty buffer is an error.
        if (count == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline))
                return timedOut();
            continue;
        }
        return failure(std::string("reading Brindlow's answer failed: ") + std::strerror(errno));
    }
    if (received.empty())
        return failure("Brindlow closed the connection without answering");
    return std::string(SessionControlProtocol::firstLine(received));
}

}  // namespace

Result<std::string, HelperFailure> exchange(const std::string& socketPath, const std::string& requestLine,
                                           const Deadline& deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() > SessionControlProtocol::kMaxSocketPathBytes)
        return failure("the control socket path is empty or too long: " + socketPath);
    // The address was zeroed above, so the bytes of sun_path behind the copied path are null.
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    // SOCK_NONBLOCK is what lets the deadline hold: without it connect, send or recv could block
    // past it.
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return failure(std::string("cannot create a socket: ") + std::strerror(errno));

    if (auto connected = connectTo(socket, address, socketPath, deadline); !connected.ok())
        return connected.reason();
    if (auto sent = sendAll(socket.get(), requestLine, deadline); !sent.ok())
        return sent.reason();
    return receiveLine(socket.get(), deadline);
}

}  // namespace ControlConnection
