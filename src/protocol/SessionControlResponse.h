#pragma once

#include <optional>
#include <string>
#include <string_view>

// The app's one answer to a control request.
struct SessionControlResponse {
    bool ok = false;
    // A split's new session, as upper-case UUID text.
    std::optional<std::string> sessionId;
    // Why the request failed; present only when `ok` is false.
    std::optional<std::string> error;
    // An add-project answer: whether the folder was registered before.
    std::optional<bool> alreadyRegistered;

    bool operator==(const SessionControlResponse&) const = default;

    static SessionControlResponse success() { return {true, std::nullopt, std::nullopt, std::nullopt}; }
    static SessionControlResponse failure(std::string message)
    {
        return {false, std::nullopt, std::move(message), std::nullopt};
    }

    // Compact JSON without a line feed; nothing when a text is not valid UTF-8.
    std::optional<std::string> toJson() const;

    // Needs `ok` as a boolean; the other keys are optional but must have their types when present.
    static std::optional<SessionControlResponse> fromJson(std::string_view json);
};
