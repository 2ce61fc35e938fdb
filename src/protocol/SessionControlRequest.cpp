/*
 * Converts control requests between JSON text and the struct. `fromJson` reads the known keys
 * straight into the optional fields, then rejects the whole request on one wrong type or a missing
 * `command`. `toJson` writes the same keys back, so a new field has to be added to both functions
 * to survive the round trip.
 */
#include "SessionControlRequest.h"

#include "WireJson.h"

std::optional<SessionControlRequest> SessionControlRequest::fromJson(std::string_view json)
{
    const auto object = WireJson::parseObject(json);
    if (!object)
        return std::nullopt;

    SessionControlRequest request;
    // Read into a local optional because the struct's plain string could not tell a missing
    // `command` from an empty one.
    std::optional<std::string> command;
    using WireJson::FieldState;
    // A braced list evaluates its readers from first to last, and they all run before a state is
    // checked; a half-filled request is simply dropped on return.
    const FieldState states[] = {
        WireJson::readString(*object, "command", command),
        WireJson::readString(*object, "title", request.title),
        WireJson::readString(*object, "prompt", request.prompt),
        WireJson::readString(*object, "cwd", request.cwd),
        WireJson::readString(*object, "path", request.path),
        WireJson::readString(*object, "sourceSessionId", request.sourceSessionId),
        WireJson::readString(*object, "agent", request.agent),
        WireJson::readString(*object, "callerDirectory", request.callerDirectory),
        WireJson::readBool(*object, "beside", request.beside),
        WireJson::readString(*object, "hookEvent", request.hookEvent),
        WireJson::readString(*object, "notificationType", request.notificationType),
        WireJson::readStringList(*object, "backgroundTasks", request.backgroundTasks),
    };
    for (const FieldState state : states) {
        if (state == FieldState::WrongType)
            return std::nullopt;
    }
    if (!command)
        return std::nullopt;
    request.command = std::move(*command);
    return request;
}

std::optional<std::string> SessionControlRequest::toJson() const
{
    nlohmann::ordered_json object;
    object["command"] = command;
    // Only absence skips a key: `beside` holding false is still written as `"beside":false`, and
    // an empty text as `""`.
    const auto put = [&object](const char* key, const auto& field) {
        if (field)
            object[key] = *field;
    };
    put("title", title);
    put("prompt", prompt);
    put("cwd", cwd);
    put("path", path);
    put("sourceSessionId", sourceSessionId);
    put("agent", agent);
    put("callerDirectory", callerDirectory);
    put("beside", beside);
    put("hookEvent", hookEvent);
    put("notificationType", notificationType);
    put("backgroundTasks", backgroundTasks);
    return WireJson::dump(object);
}
