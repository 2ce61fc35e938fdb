#pragma once

#include <optional>

// The exit code as a shell reports it, from a child's raw wait status: its exit status, or 128 + n when
// signal n ended it. None without a status.
std::optional<int> shellExitCode(std::optional<int> waitStatus);
