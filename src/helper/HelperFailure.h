#pragma once

#include "ResultTemplate.h"

#include <string>

// Why a step of the helper failed: the line it prints after "brindlow: ", which names what failed and,
// where the user can, what to do next.
struct HelperFailure {
    std::string message;

    bool operator==(const HelperFailure& other) const = default;
};

inline HelperFailure failureOf(const HelperFailure& failure)
{
    return failure;
}
