/*
 * Reads typed members out of one JSON object and remembers why a read failed. Each reader looks
 * its key up, checks the kind and either returns the value or goes through fail(), which stores
 * the message that failure() hands out. The optional readers first let absent members through and
 * then rely on the plain readers. A later failure overwrites the earlier message, so callers
 * should ask for it right after the read that failed.
 */
#include "ScheduleJsonValue.h"

#include "JsonDate.h"
#include "UuidText.h"

#include <cmath>

// Looks the member up again to tell a missing key from a wrong value. JSON null counts as present,
// so a null "id" read by uuid() reports "is not an id". Returning nullopt lets readers use the
// call as their own result.
std::nullopt_t ScheduleJsonValue::fail(const char* key, const char* expected)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    m_failure = value.isUndefined() ? QStringLiteral("\"%1\" is missing").arg(QLatin1String(key))
                                     : QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected));
    return std::nullopt;
}

std::optional<QString> ScheduleJsonValue::text(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : fail(key, "a string");
}

std::optional<bool> ScheduleJsonValue::boolean(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    return value.isBool() ? std::optional<bool>(value.toBool()) : fail(key, "true or false");
}

std::optional<qint64> ScheduleJsonValue::integer(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    const double number = value.toDouble();
    // 2^63 itself is representable as a double but not as qint64.
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) >= 9223372036854775808.0)
        return fail(key, "a whole number");
    // The cast is defined only because the range was checked first.
    return qint64(number);
}

std::optional<QUuid> ScheduleJsonValue::uuid(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    // Wrong kind and unparsable text both become nothing, so they share one message.
    const auto parsed = value.isString() ? UuidText::parse(value.toString()) : std::nullopt;
    return parsed ? parsed : fail(key, "an id");
}

std::optional<QDateTime> ScheduleJsonValue::date(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    const auto parsed = value.isString() ? JsonDate::fromInternetDateTime(value.toString()) : std::nullopt;
    return parsed ? parsed : fail(key, "a date such as 2026-01-31T09:00:00Z");
}

std::optional<QJsonObject> ScheduleJsonValue::object(const char* key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : fail(key, "an object");
}

bool ScheduleJsonValue::isAbsent(const char* key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    return value.isUndefined() || value.isNull();
}

bool ScheduleJsonValue::optionalText(const char* key, std::optional<QString>* value)
{
    // The target is not touched for an absent member, so it must be empty beforehand if empty is
    // to mean absent. The other two optional readers work the same way.
    if (isAbsent(key))
        return true;
    *value = text(key);
    // On false, text() has already stored the failure and the target is empty.
    return value->has_value();
}

bool ScheduleJsonValue::optionalUuid(const char* key, std::optional<QUuid>* value)
{
    if (isAbsent(key))
        return true;
    *value = uuid(key);
    return value->has_value();
}

bool ScheduleJsonValue::optionalDate(const char* key, std::optional<QDateTime>* value)
{
    if (isAbsent(key))
        return true;
    *value = date(key);
    return value->has_value();
}
