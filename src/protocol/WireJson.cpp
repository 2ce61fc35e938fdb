/*
 * Wraps the JSON library so that bad input comes back as an empty optional or a `FieldState`
 * instead of an exception. The typed readers share `readField`, which settles absence first, then
 * the type, and only then assigns.
 */
#include "WireJson.h"

namespace WireJson {

std::optional<nlohmann::json> parseObject(std::string_view text)
{
    // The last argument turns parse exceptions off; a syntax error then yields a discarded value,
    // which the next check catches.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

namespace {
// `assign` runs only after `check` has accepted the value, so the conversion inside it cannot hit
// a type mismatch. In the other two outcomes the caller's field keeps what it held.
template <typename Check, typename Assign>
FieldState readField(const nlohmann::json& object, const char* key, Check check, Assign assign)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return FieldState::Absent;
    if (!check(*found))
        return FieldState::WrongType;
    assign(*found);
    return FieldState::Present;
}
}  // namespace

FieldState readString(const nlohmann::json& object, const char* key, std::optional<std::string>& field)
{
    return readField(
        object, key, [](const nlohmann::json& value) { return value.is_string(); },
        [&](const nlohmann::json& value) { field = value.get<std::string>(); });
}

FieldState readBool(const nlohmann::json& object, const char* key, std::optional<bool>& field)
{
    return readField(
        object, key, [](const nlohmann::json& value) { return value.is_boolean(); },
        [&](const nlohmann::json& value) { field = value.get<bool>(); });
}

FieldState readStringList(const nlohmann::json& object, const char* key,
                          std::optional<std::vector<std::string>>& field)
{
    const auto isStringArray = [](const nlohmann::json& value) {
        if (!value.is_array())
            return false;
        // One wrong element spoils the list: `["a", 1]` is `WrongType`. An empty array passes and
        // gives a present but empty list.
        for (const auto& element : value) {
            if (!element.is_string())
                return false;
        }
        return true;
    };
    return readField(object, key, isStringArray,
                     [&](const nlohmann::json& value) { field = value.get<std::vector<std::string>>(); });
}

std::optional<std::string> dump(const nlohmann::ordered_json& object)
{
    // The library's default when writing is to throw on invalid UTF-8, and the ordered and the
    // plain JSON types share the exception class caught here.
    try {
        return object.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace WireJson
