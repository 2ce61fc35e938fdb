/*
 * Writes and reads the answer to a control request. Both directions use the same four keys, with
 * `ok` mandatory and the other three left out or left unset when absent. Reading stops with
 * nothing on the first wrong type found.
 */
#include "SessionControlResponse.h"

#include "WireJson.h"

std::optional<std::string> SessionControlResponse::toJson() const
{
    nlohmann::ordered_json object;
    object["ok"] = ok;
    if (sessionId)
        object["sessionId"] = *sessionId;
    if (error)
        object["error"] = *error;
    if (alreadyRegistered)
        object["alreadyRegistered"] = *alreadyRegistered;
    return WireJson::dump(object);
}

std::optional<SessionControlResponse> SessionControlResponse::fromJson(std::string_view json)
{
    const auto object = WireJson::parseObject(json);
    if (!object)
        return std::nullopt;

    SessionControlResponse response;
    // The struct's `ok` already defaults to false, so a separate optional is needed to tell a
    // missing key from a failure answer.
    std::optional<bool> ok;
    using WireJson::FieldState;
    const FieldState states[] = {
        WireJson::readBool(*object, "ok", ok),
        WireJson::readString(*object, "sessionId", response.sessionId),
        WireJson::readString(*object, "error", response.error),
        WireJson::readBool(*object, "alreadyRegistered", response.alreadyRegistered),
    };
    for (const FieldState state : states) {
        if (state == FieldState::WrongType)
            return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    response.ok = *ok;
    return response;
}
