/*
 * Reads and writes schedules as a JSON list and works out which agent file a schedule refers to.
 * decodeList parses the list and hands each object to fromJson; encodeList goes the other way
 * through toJson. Entries that cannot be read are kept as raw JSON beside the good ones, and the
 * caller must pass them back to encodeList, or the next write loses them.
 */
#include "AgentSchedule.h"

#include "JsonDate.h"
#include "PrettyJson.h"
#include "ScheduleJsonValue.h"
#include "UuidText.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

// Builds the path as text without checking that the file exists: agent "review" in project
// /work/app gives /work/app/.claude/agents/review.md. Cloud schedules and project schedules
// without a projectPath have none.
std::optional<QString> AgentSchedule::agentFilePath() const
{
    const QString relative = QStringLiteral("/.claude/agents/") + agentName + QStringLiteral(".md");
    switch (scope) {
    case AgentScope::User:
        return QDir::homePath() + relative;
    case AgentScope::Project:
        if (projectPath)
            return *projectPath + relative;
        return std::nullopt;
    case AgentScope::Cloud:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject AgentSchedule::toJson() const
{
    // These keys are the ones fromJson requires. The optional ones are added below only when set,
    // so a missing key, not a null, stands for no value.
    QJsonObject object {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("agentName"), agentName},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("scheduleType"), scheduleType.toJson()},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("maxConcurrentSessions"), double(maxConcurrentSessions)},
        {QStringLiteral("scope"), toRaw(scope)},
        {QStringLiteral("createdAt"), JsonDate::toInternetDateTime(createdAt)},
    };
    if (projectPath)
        object.insert(QStringLiteral("projectPath"), *projectPath);
    if (lastExecutedAt)
        object.insert(QStringLiteral("lastExecutedAt"), JsonDate::toInternetDateTime(*lastExecutedAt));
    if (lastError)
        object.insert(QStringLiteral("lastError"), *lastError);
    return object;
}

Result<AgentSchedule> AgentSchedule::fromJson(const QJsonObject& object)
{
    ScheduleJsonValue json(object);
    AgentSchedule schedule;
    // Each field is read only if the one before it succeeded, so reading stops at the first bad
    // field and json.failure() is asked right after it.
    const auto id = json.uuid("id");
    const auto agentName = id ? json.text("agentName") : std::nullopt;
    const auto prompt = agentName ? json.text("prompt") : std::nullopt;
    const auto typeObject = prompt ? json.object("scheduleType") : std::nullopt;
    // An empty typeObject means that it or a field before it failed, so this one test also covers
    // the dereferences of id, agentName and prompt below.
    if (!typeObject)
        return json.failure();
    const Result<ScheduleType> type = ScheduleType::fromJson(*typeObject);
    // The nested error knows nothing of the outer object, so the key is put in front to show where
    // it belongs.
    if (!type.ok())
        return Failure(QStringLiteral("\"scheduleType\": ") + type.error());
    const auto enabled = json.boolean("isEnabled");
    const auto limit = enabled ? json.integer("maxConcurrentSessions") : std::nullopt;
    const auto scopeText = limit ? json.text("scope") : std::nullopt;
    if (!scopeText)
        return json.failure();
    const auto scope = fromRaw<AgentScope>(*scopeText);
    // An unknown scope fails the entry instead of falling back to a default, so decodeList keeps
    // its JSON as it was.
    if (!scope)
        return Failure(QStringLiteral("\"scope\" is not project, user or cloud"));
    // The optional readers write straight into schedule; that is harmless on failure, because the
    // half-filled object is then dropped.
    if (!json.optionalText("projectPath", &schedule.projectPath))
        return json.failure();
    const auto createdAt = json.date("createdAt");
    if (!createdAt || !json.optionalDate("lastExecutedAt", &schedule.lastExecutedAt)
        || !json.optionalText("lastError", &schedule.lastError))
        return json.failure();
    schedule.id = *id;
    schedule.agentName = *agentName;
    schedule.prompt = *prompt;
    schedule.scheduleType = type.value();
    schedule.isEnabled = *enabled;
    schedule.maxConcurrentSessions = *limit;
    schedule.scope = *scope;
    schedule.createdAt = *createdAt;
    return schedule;
}

// Unreadable entries are written after the readable ones, so one that stood first in the file
// moves to the end.
QByteArray AgentSchedule::encodeList(const QList<AgentSchedule>& schedules, const QList<QJsonValue>& unreadable)
{
    QJsonArray array;
    for (const AgentSchedule& schedule : schedules)
        array.append(schedule.toJson());
    for (const QJsonValue& entry : unreadable)
        array.append(entry);
    return PrettyJson::encode(array);
}

// Fails as a whole only when the text is not JSON or not a list; a bad entry does not cost the
// others. An empty list is valid and gives empty entries.
Result<AgentSchedule::FileEntries> AgentSchedule::decodeList(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure(parseError.errorString());
    if (!document.isArray())
        return Failure(QStringLiteral("the file does not hold a list of schedules"));
    FileEntries entries;
    const QJsonArray array = document.array();
    for (int index = 0; index < array.size(); ++index) {
        // An entry that is not an object is wrapped in a Failure, so it takes the same branch
        // below as one that fromJson rejects.
        const Result<AgentSchedule> schedule = array.at(index).isObject()
            ? fromJson(array.at(index).toObject())
            : Result<AgentSchedule>(Failure(QStringLiteral("it is not an object")));
        if (schedule.ok()) {
            entries.schedules.append(schedule.value());
        } else {
            // unreadable and reasons grow together, so the same index in both means the same
            // entry. The number in the text counts from 1 over the whole list: a bad second entry
            // reads "schedule 2: ...".
            entries.unreadable.append(array.at(index));
            entries.reasons.append(QStringLiteral("schedule %1: %2").arg(index + 1).arg(schedule.error()));
        }
    }
    return entries;
}

// Compares the same fields that toJson writes; a new stored field belongs in both and in fromJson.
bool AgentSchedule::operator==(const AgentSchedule& other) const
{
    return id == other.id && agentName == other.agentName && prompt == other.prompt
        && scheduleType == other.scheduleType && isEnabled == other.isEnabled
        && maxConcurrentSessions == other.maxConcurrentSessions && scope == other.scope
        && projectPath == other.projectPath && createdAt == other.createdAt && lastExecutedAt == other.lastExecutedAt
        && lastError == other.lastError;
}
