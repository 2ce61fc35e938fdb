#pragma once

#include "Deadline.h"

#include <string>
#include <variant>

// One exchange with the running app over its control socket: connect, send one request line, read one
// response line. Every wait is bounded by the deadline.
namespace ControlConnection {

struct Failure {
    // True when nothing listens at the socket path: the app is not running.
    bool appNotRunning = false;
    std::string message;
};

// The response line without its line feed, or why there is none.
std::variant<std::string, Failure> exchange(const std::string& socketPath, const std::string& requestLine,
                                            const Deadline& deadline);

}  // namespace ControlConnection
