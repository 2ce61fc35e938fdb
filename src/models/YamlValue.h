#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A value read from YAML text: a scalar typed as null, boolean, integer, float or string, a list, or a
// mapping whose entries keep their order (keys are values too, so a non-string key can be told apart).
class YamlValue {
public:
    enum class Type { Null, Bool, Int, Double, String, List, Map };
    struct Entry;

    YamlValue() = default;
    static YamlValue fromBool(bool value);
    static YamlValue fromInt(qint64 value);
    static YamlValue fromDouble(double value);
    static YamlValue fromString(const QString& value);
    static YamlValue list(std::vector<YamlValue> items = {});
    static YamlValue map(std::vector<Entry> entries = {});

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInt() const { return m_type == Type::Int; }
    bool isDouble() const { return m_type == Type::Double; }
    bool isString() const { return m_type == Type::String; }
    bool isList() const { return m_type == Type::List; }
    bool isMap() const { return m_type == Type::Map; }

    // Each accessor gives the stored value only when the type matches, else a neutral value.
    bool toBool() const { return m_type == Type::Bool && m_bool; }
    qint64 toInt() const { return m_type == Type::Int ? m_int : 0; }
    double toDouble() const { return m_type == Type::Double ? m_double : 0.0; }
    QString toString() const { return m_type == Type::String ? m_string : QString(); }
    const std::vector<YamlValue>& items() const { return m_items; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // The list's items when the value is a list of strings only.
    std::optional<QStringList> toStringList() const;
    // A mapping whose every key is a string.
    bool isStringKeyedMap() const;
    // The value under a string key of a mapping (the last one when a key repeats), or null.
    const YamlValue* value(const QString& key) const;

    void append(YamlValue item);
    void insert(YamlValue key, YamlValue value);

    bool operator==(const YamlValue& other) const;
    bool operator!=(const YamlValue& other) const { return !(*this == other); }

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0.0;
    QString m_string;
    std::vector<YamlValue> m_items;
    std::vector<Entry> m_entries;
};

struct YamlValue::Entry {
    YamlValue key;
    YamlValue value;

    bool operator==(const Entry& other) const { return key == other.key && value == other.value; }
};
