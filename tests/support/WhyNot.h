#pragma once

#include "Result.h"

#include <optional>

// The error an operation failed with, or none when it succeeded: lets a test hold a failure as an optional.
template <typename T, typename Error>
std::optional<Error> whyNot(const Result<T, Error>& result)
{
    return result.ok() ? std::nullopt : std::optional<Error>(result.reason());
}
