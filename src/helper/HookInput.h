#pragma once

#include "SessionControlRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Turns the JSON that the agent tool hands a hook on standard input into the request the app expects.
namespace HookInput {

// A "status" request: the hook's event, its notification type and, for "Stop", the names of the
// background tasks still running. The string alternative says why no request could be made.
std::variant<SessionControlRequest, std::string> statusRequest(std::string_view hookJson, const std::string& sessionId);

// A "preview" request for the file that a Write, Edit or MultiEdit tool call changed; a relative path is
// taken against the hook's working folder. Nothing to preview gives an empty optional.
std::variant<std::optional<SessionControlRequest>, std::string> previewRequest(
    std::string_view hookJson, const std::optional<std::string>& sessionId, const std::string& currentDirectory);

}  // namespace HookInput
