#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One request on the control socket: what a running agent (through the helper tool) asks the app for.
// Texts are UTF-8. Every field but `command` may be absent, and an absent field is left out of the JSON.
struct SessionControlRequest {
    SessionControlRequest() = default;
    explicit SessionControlRequest(std::string command) : command(std::move(command)) {}

    std::string command;
    std::optional<std::string> title;
    std::optional<std::string> prompt;
    std::optional<std::string> cwd;
    std::optional<std::string> path;
    std::optional<std::string> sourceSessionId;
    std::optional<std::string> agent;
    std::optional<std::string> callerDirectory;
    std::optional<bool> beside;
    std::optional<std::string> hookEvent;
    std::optional<std::string> notificationType;
    std::optional<std::vector<std::string>> backgroundTasks;

    bool operator==(const SessionControlRequest&) const = default;

    // Reads one JSON object. Nothing when it is not one, when `command` is missing or not a string, or
    // when any known key holds a value of the wrong type (null counts as absent; unknown keys are ignored).
    static std::optional<SessionControlRequest> fromJson(std::string_view json);

    // Compact JSON without a line feed; nothing when a text is not valid UTF-8.
    std::optional<std::string> toJson() const;
};
