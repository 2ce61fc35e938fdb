#pragma once

#include "RawValueEnum.h"
#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of the schedules' execution history: a schedule was run, skipped or failed to start.
struct ScheduleExecution {
    enum class ExecutionStatus { Success, Failed, Skipped };

    QUuid id = QUuid::createUuid();
    QUuid scheduleId;
    QString agentName;
    QDateTime executedAt;
    // The session that was started; present only for a success.
    std::optional<QUuid> sessionId;
    ExecutionStatus status = ExecutionStatus::Success;
    std::optional<QString> errorMessage;
    bool isCatchUp = false;

    // Dates are internet date-time texts in UTC with whole seconds.
    QJsonObject toJson() const;
    // Nothing when a required key is missing or of another form.
    static std::optional<ScheduleExecution> fromJson(const QJsonValue& value);
    // Compact, with "/" written as "\/".
    static QByteArray encodeList(const QList<ScheduleExecution>& history);
    // The whole list, or a failure that says why when any part fails.
    static Result<QList<ScheduleExecution>> decodeList(const QByteArray& json);
};

template <>
struct EnumRawValues<ScheduleExecution::ExecutionStatus> {
    static constexpr bool listed = true;
    static constexpr std::pair<ScheduleExecution::ExecutionStatus, const char*> cases[] = {
        {ScheduleExecution::ExecutionStatus::Success, "success"},
        {ScheduleExecution::ExecutionStatus::Failed, "failed"},
        {ScheduleExecution::ExecutionStatus::Skipped, "skipped"},
    };
};
