#pragma once

#include "Result.h"

#include <optional>

// The error an operation failed with, or none when it succeeded: lets a test hold a failure as an optional.
template <typename T, typename Error>
std::optional<Error> whyNot(const Result<T, Error>& result)
{
    return result.ok() ? std::nullopt : std::optional<Error>(result.reason());
}

// The value an operation gave, or none when it failed.
template <typename T, typename Error>
std::optional<T> valueOf(const Result<T, Error>& result)
{
    return result.ok() ? std::optional<T>(result.value()) : std::nullopt;
}
