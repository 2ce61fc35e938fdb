#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Strict reading and compact writing of the control socket's JSON objects.
namespace WireJson {

// The parsed object, or nothing for invalid JSON, invalid UTF-8 or a value that is not an object.
std::optional<nlohmann::json> parseObject(std::string_view text);

// Reading one optional key: absent and null leave the field absent; a value of another type is an error.
enum class FieldState { Absent, Present, WrongType };

FieldState readString(const nlohmann::json& object, const char* key, std::optional<std::string>& field);
FieldState readBool(const nlohmann::json& object, const char* key, std::optional<bool>& field);
FieldState readStringList(const nlohmann::json& object, const char* key,
                          std::optional<std::vector<std::string>>& field);

// Compact JSON in insertion order; nothing when a text is not valid UTF-8.
std::optional<std::string> dump(const nlohmann::ordered_json& object);

}  // namespace WireJson
