/*
 * Collects standard input chunk by chunk until its end, polling before each read so that a silent
 * writer cannot hold the helper past the deadline.
 */
#include "StandardInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace StandardInput {

namespace {
constexpr std::size_t kMaxInputBytes = 64 * 1024 * 1024;
}

std::optional<std::string> readAll(const Deadline& deadline)
{
    std::string input;
    char chunk[65536];
    for (;;) {
        pollfd entry{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&entry, 1, deadline.remainingMs());
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the deadline passed; what was read so far is dropped, so a caller never gets
        // half an input.
        if (ready <= 0)
            return std::nullopt;
        // Standard input is not open, which counts as its end and not as a failure.
        if (entry.revents & POLLNVAL)
            return input;
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (count == 0)
            return input;
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return std::nullopt;
        }
        input.append(chunk, static_cast<std::size_t>(count));
        if (input.size() > kMaxInputBytes)
            return std::nullopt;
    }
}

}  // namespace StandardInput
