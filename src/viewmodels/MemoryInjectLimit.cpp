/*
 * Turns an entered limit into its stored form and back; unless it is the default, 0 becomes 1 and
 * 250 becomes 100.
 */
#include "MemoryInjectLimit.h"

#include <algorithm>

namespace MemoryInjectLimit {

std::optional<int> stored(int entered)
{
    if (entered == kDefault)
        return std::nullopt;
    return std::clamp(entered, kMinimum, kMaximum);
}

int shown(const std::optional<int>& stored)
{
    return stored.value_or(kDefault);
}

}  // namespace MemoryInjectLimit
