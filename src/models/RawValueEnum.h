#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Enumerations whose cases are stored as text. Each one specialises EnumRawValues with its cases in
// listing order and their raw values (the stored form), and says whether pickers may list all cases.
template <typename E>
struct EnumRawValues;

template <typename E>
QString toRaw(E value)
{
    for (const auto& [candidate, raw] : EnumRawValues<E>::cases) {
        if (candidate == value)
            return QString::fromUtf8(raw);
    }
    return QString();
}

// The case whose raw value is exactly `raw` (case-sensitive, untrimmed), or nothing.
template <typename E>
std::optional<E> fromRaw(const QString& raw)
{
    for (const auto& [candidate, text] : EnumRawValues<E>::cases) {
        if (raw == QLatin1String(text))
            return candidate;
    }
    return std::nullopt;
}

template <typename E>
QList<E> allCases()
{
    static_assert(EnumRawValues<E>::listed, "this enumeration does not list its cases");
    QList<E> result;
    for (const auto& entry : EnumRawValues<E>::cases)
        result.append(entry.first);
    return result;
}

// In JSON records such an enumeration is a string holding its raw value; anything else fails to decode.
template <typename E>
QJsonValue enumToJson(E value)
{
    return QJsonValue(toRaw(value));
}

template <typename E>
std::optional<E> enumFromJson(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return fromRaw<E>(value.toString());
}
