#include "ScheduleExecution.h"

#include "JsonRecordList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QUuid> uuidFrom(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QUuid uuid(value.toString());
    if (uuid.isNull())
        return std::nullopt;
    return uuid;
}

std::optional<QDateTime> isoDateFrom(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<ScheduleExecution> ScheduleExecution::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = uuidFrom(object.value(QStringLiteral("id")));
    const auto scheduleId = uuidFrom(object.value(QStringLiteral("scheduleId")));
    const QJsonValue agentName = object.value(QStringLiteral("agentName"));
    const auto executedAt = isoDateFrom(object.value(QStringLiteral("executedAt")));
    const auto status = enumFromJson<ExecutionStatus>(object.value(QStringLiteral("status")));
    const QJsonValue isCatchUp = object.value(QStringLiteral("isCatchUp"));
    if (!id || !scheduleId || !agentName.isString() || !executedAt || !status || !isCatchUp.isBool())
        return std::nullopt;

    ScheduleExecution execution;
    execution.id = *id;
    execution.scheduleId = *scheduleId;
    execution.agentName = agentName.toString();
    execution.executedAt = *executedAt;
    execution.status = *status;
    execution.isCatchUp = isCatchUp.toBool();
    const QJsonValue sessionId = object.value(QStringLiteral("sessionId"));
    if (!sessionId.isUndefined() && !sessionId.isNull()) {
        execution.sessionId = uuidFrom(sessionId);
        if (!execution.sessionId)
            return std::nullopt;
    }
    const QJsonValue errorMessage = object.value(QStringLiteral("errorMessage"));
    if (!errorMessage.isUndefined() && !errorMessage.isNull()) {
        if (!errorMessage.isString())
            return std::nullopt;
        execution.errorMessage = errorMessage.toString();
    }
    return execution;
}

std::optional<QList<ScheduleExecution>> ScheduleExecution::decodeList(const QByteArray& json)
{
    return JsonRecordList<ScheduleExecution>::decode(json, QStringLiteral("schedule execution"));
}
