#pragma once

#include "Deadline.h"
#include "HelperFailure.h"

#include <string>

// One exchange with the running app over its control socket: connect, send one request line, read one
// response line. Every wait is bounded by the deadline.
namespace ControlConnection {

// The response line without its line feed, or why there is none.
Result<std::string, HelperFailure> exchange(const std::string& socketPath, const std::string& requestLine,
                                           const Deadline& deadline);

}  // namespace ControlConnection
