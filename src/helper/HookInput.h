#pragma once

#include "HelperFailure.h"
#include "SessionControlRequest.h"

#include <optional>
#include <string>
#include <string_view>

// Turns the JSON that the agent tool hands a hook on standard input into the request the app expects.
namespace HookInput {

// A "status" request: the hook's event, its notification type and, for "Stop", the names of the
// background tasks still running. The failure says why no request could be made.
Result<SessionControlRequest, HelperFailure> statusRequest(std::string_view hookJson, const std::string& sessionId);

// A "preview" request for the file that a Write, Edit or MultiEdit tool call changed; a relative path is
// taken against the hook's working folder. Nothing to preview gives an empty optional.
Result<std::optional<SessionControlRequest>, HelperFailure> previewRequest(
    std::string_view hookJson, const std::optional<std::string>& sessionId, const std::string& currentDirectory);

}  // namespace HookInput
