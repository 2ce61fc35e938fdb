/*
 * Builds typed YAML values and answers questions about them. Each factory starts from a default
 * null value, sets the type tag and fills the one field that belongs to it, so the other fields
 * keep their defaults. Lookups and comparison go by that tag first. Lists and mappings hold
 * further values, so comparison recurses through the whole tree.
 */
#include "YamlValue.h"

#include <cmath>

YamlValue YamlValue::fromBool(bool value)
{
    YamlValue result;
    result.m_type = Type::Bool;
    result.m_bool = value;
    return result;
}

YamlValue YamlValue::fromInt(qint64 value)
{
    YamlValue result;
    result.m_type = Type::Int;
    result.m_int = value;
    return result;
}

YamlValue YamlValue::fromDouble(double value)
{
    YamlValue result;
    result.m_type = Type::Double;
    result.m_double = value;
    return result;
}

YamlValue YamlValue::fromString(const QString& value)
{
    YamlValue result;
    result.m_type = Type::String;
    result.m_string = value;
    return result;
}

YamlValue YamlValue::list(std::vector<YamlValue> items)
{
    YamlValue result;
    result.m_type = Type::List;
    result.m_items = std::move(items);
    return result;
}

YamlValue YamlValue::map(std::vector<Entry> entries)
{
    YamlValue result;
    result.m_type = Type::Map;
    result.m_entries = std::move(entries);
    return result;
}

std::optional<QStringList> YamlValue::toStringList() const
{
    if (m_type != Type::List)
        return std::nullopt;
    QStringList result;
    for (const auto& item : m_items) {
        // One item of another type voids the whole result: ["a", 1] gives nullopt, not ["a"]. An
        // empty list passes and gives an empty QStringList, which callers can tell from nullopt.
        if (!item.isString())
            return std::nullopt;
        result.append(item.m_string);
    }
    return result;
}

bool YamlValue::isStringKeyedMap() const
{
    if (m_type != Type::Map)
        return false;
    for (const auto& entry : m_entries) {
        if (!entry.key.isString())
            return false;
    }
    return true;
}

const YamlValue* YamlValue::value(const QString& key) const
{
    // Searching from the back makes the last of several equal keys win. The pointer leads into
    // m_entries, so a later insert() can leave it dangling.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->key.isString() && it->key.m_string == key)
            return &it->value;
    }
    return nullptr;
}

void YamlValue::append(YamlValue item)
{
    // The type tag is not touched here, so start from list() for the item to count as list
    // content.
    m_items.push_back(std::move(item));
}

void YamlValue::insert(YamlValue key, YamlValue value)
{
    m_entries.push_back(Entry {std::move(key), std::move(value)});
}

bool YamlValue::operator==(const YamlValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Null:
        return true;
    case Type::Bool:
        return m_bool == other.m_bool;
    case Type::Int:
        return m_int == other.m_int;
    case Type::Double:
        // NaN compares unequal to itself, so without the second test a value holding one would
        // differ from its own copy.
        return m_double == other.m_double || (std::isnan(m_double) && std::isnan(other.m_double));
    case Type::String:
        return m_string == other.m_string;
    case Type::List:
        return m_items == other.m_items;
    case Type::Map:
        return m_entries == other.m_entries;
    }
    return false;
}
