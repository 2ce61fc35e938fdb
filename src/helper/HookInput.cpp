/*
 * Builds the app's requests from a hook's JSON. Both builders parse the text first and fail if it
 * is not an object, then pick out single fields through stringAt, which treats a wrongly typed
 * field like a missing one. A status request cannot do without its event name, while a preview
 * request without a usable file path is simply not made.
 */
#include "HookInput.h"

#include "WireJson.h"

#include <nlohmann/json.hpp>

namespace HookInput {

namespace {

constexpr const char* kNotHookInput = "expected the agent tool's hook input (a JSON object) on standard input";

// Checking the type first matters, as get<std::string>() throws on a value that is not a string.
std::optional<std::string> stringAt(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// A task is shown by what it is doing: its description, else its command, workflow or agent type,
// else its id.
std::string taskName(const nlohmann::json& task)
{
    if (task.is_string())
        return task.get<std::string>();
    if (!task.is_object())
        return {};
    // The order is the preference, and empty strings are passed over: {"description": "",
    // "command": "make", "id": "7"} gives "make".
    for (const char* key : {"description", "command", "name", "agent_type", "id", "type"}) {
        if (auto value = stringAt(task, key); value && !value->empty())
            return *value;
    }
    return {};
}

// Each array entry yields one name, with a general one for entries that have none, so the length
// of the list still tells how many tasks there are.
std::vector<std::string> backgroundTaskNames(const nlohmann::json& input)
{
    std::vector<std::string> names;
    const auto found = input.find("background_tasks");
    if (found == input.end() || !found->is_array())
        return names;
    for (const auto& task : *found) {
        std::string name = taskName(task);
        names.push_back(name.empty() ? std::string("background task") : std::move(name));
    }
    return names;
}

}  // namespace

Result<SessionControlRequest, HelperFailure> statusRequest(std::string_view hookJson, const std::string& sessionId)
{
    const auto input = WireJson::parseObject(hookJson);
    if (!input)
        return HelperFailure {std::string(kNotHookInput)};
    auto event = stringAt(*input, "hook_event_name");
    if (!event)
        return HelperFailure {"the hook input names no event (hook_event_name)"};

    SessionControlRequest request{"status"};
    request.sourceSessionId = sessionId;
    request.notificationType = stringAt(*input, "notification_type");
    // Other events leave the field as the request was constructed, even if the input carries a
    // task list.
    if (*event == "Stop")
        request.backgroundTasks = backgroundTaskNames(*input);
    // Moved only now, because the comparison with "Stop" above still needs the text.
    request.hookEvent = std::move(event);
    return request;
}

Result<std::optional<SessionControlRequest>, HelperFailure> previewRequest(
    std::string_view hookJson, const std::optional<std::string>& sessionId, const std::string& currentDirectory)
{
    const auto input = WireJson::parseObject(hookJson);
    if (!input)
        return HelperFailure {std::string(kNotHookInput)};
    const auto toolInput = input->find("tool_input");
    // A tool call without a file is normal for a hook, so it gives an empty optional and not a
    // failure.
    if (toolInput == input->end() || !toolInput->is_object())
        return std::optional<SessionControlRequest>();
    auto path = stringAt(*toolInput, "file_path");
    if (!path || path->empty())
        return std::optional<SessionControlRequest>();
    if (path->front() != '/') {
        // The hook's own "cwd" comes before the caller's folder. With "/work" and "src/a.txt" the
        // path becomes "/work/src/a.txt"; parts such as ".." are kept as they are.
        const std::string base = stringAt(*input, "cwd").value_or(currentDirectory);
        path = base + "/" + *path;
    }

    SessionControlRequest request{"preview"};
    request.path = std::move(path);
    request.sourceSessionId = sessionId;
    return std::optional<SessionControlRequest>(std::move(request));
}

}  // namespace HookInput
