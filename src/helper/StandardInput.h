#pragma once

#include "Deadline.h"

#include <optional>
#include <string>

namespace StandardInput {

// Everything on standard input up to its end, or nothing when the deadline passes first or the input
// is larger than any hook input can be.
std::optional<std::string> readAll(const Deadline& deadline);

}  // namespace StandardInput
