#pragma once

#include "AgentMemoryService.h"

#include <optional>

// How many memories go into a new session's memory block, as an agent stores it: absent means the
// default, and every stored number lies within the allowed range.
namespace MemoryInjectLimit {

constexpr int kDefault = AgentMemoryService::kDefaultMemoryLimit;
constexpr int kMinimum = 1;
constexpr int kMaximum = 100;

// What an entered number stores: absent for the default, else the number brought into range.
std::optional<int> stored(int entered);
// What the limit field shows for a stored limit.
int shown(const std::optional<int>& stored);

}  // namespace MemoryInjectLimit
