/*
 * Converts execution history entries to and from JSON. Single records pass through toJson() and
 * fromJson(), where a ScheduleJsonValue checks each member's form, while whole lists are delegated
 * to JsonRecordList. Decoding a record is all or nothing: one bad member rejects it.
 */
#include "ScheduleExecution.h"

#include "JsonDate.h"
#include "JsonRecordList.h"
#include "ScheduleJsonValue.h"
#include "UuidText.h"

#include <QJsonObject>

QJsonObject ScheduleExecution::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("scheduleId"), UuidText::format(scheduleId)},
        {QStringLiteral("agentName"), agentName},
        {QStringLiteral("executedAt"), JsonDate::toInternetDateTime(executedAt)},
        {QStringLiteral("status"), toRaw(status)},
        {QStringLiteral("isCatchUp"), isCatchUp},
    };
    // An empty optional leaves its key out instead of writing null; fromJson() accepts both forms.
    if (sessionId)
        object.insert(QStringLiteral("sessionId"), UuidText::format(*sessionId));
    if (errorMessage)
        object.insert(QStringLiteral("errorMessage"), *errorMessage);
    return object;
}

std::optional<ScheduleExecution> ScheduleExecution::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    ScheduleJsonValue json(value.toObject());
    const auto id = json.uuid("id");
    const auto scheduleId = json.uuid("scheduleId");
    const auto agentName = json.text("agentName");
    const auto executedAt = json.date("executedAt");
    const auto statusText = json.text("status");
    // Missing text and an unknown status both end up as nothing here. The match is exact, so
    // "success" decodes and "Success" does not.
    const auto status = statusText ? fromRaw<ExecutionStatus>(*statusText) : std::nullopt;
    const auto isCatchUp = json.boolean("isCatchUp");
    // All six are tested before any is dereferenced below.
    if (!id || !scheduleId || !agentName || !executedAt || !status || !isCatchUp)
        return std::nullopt;

    // The new record starts with a random id from its initialiser, which the stored id must
    // replace.
    ScheduleExecution execution;
    execution.id = *id;
    execution.scheduleId = *scheduleId;
    execution.agentName = *agentName;
    execution.executedAt = *executedAt;
    execution.status = *status;
    execution.isCatchUp = *isCatchUp;
    // An absent or null member passes and leaves the field empty, but one that is present with the
    // wrong form rejects the whole record.
    if (!json.optionalUuid("sessionId", &execution.sessionId)
        || !json.optionalText("errorMessage", &execution.errorMessage))
        return std::nullopt;
    return execution;
}

QByteArray ScheduleExecution::encodeList(const QList<ScheduleExecution>& history)
{
    // Compact text has "/" only inside strings.
    return JsonRecordList<ScheduleExecution>::encode(history).replace("/", "\\/");
}

Result<QList<ScheduleExecution>> ScheduleExecution::decodeList(const QByteArray& json)
{
    return JsonRecordList<ScheduleExecution>::decode(json, QStringLiteral("schedule execution"));
}
