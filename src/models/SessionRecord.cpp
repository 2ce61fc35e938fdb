/*
 * Turns history records into JSON and back, compares them, and works out a project folder from the
 * path of an agent file. Reading takes the four required members first and then passes the
 * optional ones through a shared helper, with a converter for each type; one value that does not
 * convert rejects the whole record. Writing leaves out absent optionals, which reading takes as
 * absent again, so the two directions fit together.
 */
#include "SessionRecord.h"

#include "JsonDate.h"
#include "JsonRecordList.h"
#include "UuidText.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace {

// An optional member: missing or null leaves `out` absent; false when the value does not convert.
template <typename T, typename Convert>
bool readOptional(const QJsonObject& object, const char* key, Convert convert, std::optional<T>* out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    *out = convert(value);
    // An empty result here means a value that is present but of the wrong kind, which the caller
    // must treat as an error, unlike the absent case above.
    return out->has_value();
}

std::optional<QString> textFrom(const QJsonValue& value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QDateTime> dateFrom(const QJsonValue& value)
{
    return value.isString() ? JsonDate::fromInternetDateTime(value.toString()) : std::nullopt;
}

std::optional<bool> booleanFrom(const QJsonValue& value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// A whole number that fits a 32-bit signed integer.
std::optional<int> exitStatusFrom(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Rejects fractions and numbers outside int before the cast, which is undefined for a value
    // out of range: 1.5 and 2147483648 fail, while 3.0 gives 3.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// Brings paths into a form for comparison: "/home/me/" and "/home/me" both become "home/me". A
// path made only of slashes becomes empty, which ends both loops.
QString withoutOuterSlashes(QString path)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace

std::optional<QString> SessionRecord::deriveProjectPath(const std::optional<QString>& agentFilePath)
{
    if (!agentFilePath)
        return std::nullopt;
    // Drop the file name, its folder and the folder above it, as the path stands (no clean-up).
    QStringList parts = agentFilePath->split(QLatin1Char('/'));
    // A trailing slash yields an empty last part, which must not count as one of the three dropped
    // components.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // For "/work/app/.claude/agents/x.md" this leaves "", "work" and "app", which join to
    // "/work/app" and then get the closing slash. The empty check stops the loop early on shorter
    // paths.
    for (int dropped = 0; dropped < 3 && !parts.isEmpty(); ++dropped)
        parts.removeLast();
    QString folder = parts.join(QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The folder ends in "/" by now, so comparing it directly with the home path could miss a
    // match. A match means the agent file belongs to the user and not to a project.
    if (withoutOuterSlashes(folder) == withoutOuterSlashes(QDir::homePath()))
        return std::nullopt;
    return folder;
}

// QDateTime compares moments, so times held in different zones are equal when they name the same
// instant.
bool SessionRecord::operator==(const SessionRecord& other) const
{
    return id == other.id && agentName == other.agentName && agentFilePath == other.agentFilePath
        && projectPath == other.projectPath && startedAt == other.startedAt && endedAt == other.endedAt
        && claudeResumeId == other.claudeResumeId && exitCode == other.exitCode
        && cliProviderType == other.cliProviderType && isScheduledSession == other.isScheduledSession
        && initialPrompt == other.initialPrompt && memoryExtracted == other.memoryExtracted;
}

QJsonObject SessionRecord::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("agentName"), agentName},
        {QStringLiteral("startedAt"), JsonDate::toInternetDateTime(startedAt)},
        {QStringLiteral("isScheduledSession"), isScheduledSession},
    };
    // Presence decides, not the value: an exitCode of 0 or a memoryExtracted of false is written
    // and stays distinct from an unknown one.
    if (agentFilePath)
        object.insert(QStringLiteral("agentFilePath"), *agentFilePath);
    if (projectPath)
        object.insert(QStringLiteral("projectPath"), *projectPath);
    if (endedAt)
        object.insert(QStringLiteral("endedAt"), JsonDate::toInternetDateTime(*endedAt));
    if (claudeResumeId)
        object.insert(QStringLiteral("claudeResumeId"), *claudeResumeId);
    if (exitCode)
        object.insert(QStringLiteral("exitCode"), *exitCode);
    if (cliProviderType)
        object.insert(QStringLiteral("cliProviderType"), enumToJson(*cliProviderType));
    if (initialPrompt)
        object.insert(QStringLiteral("initialPrompt"), *initialPrompt);
    if (memoryExtracted)
        object.insert(QStringLiteral("memoryExtracted"), *memoryExtracted);
    return object;
}

std::optional<SessionRecord> SessionRecord::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue agentName = object.value(QStringLiteral("agentName"));
    const QJsonValue isScheduled = object.value(QStringLiteral("isScheduledSession"));
    const std::optional<QUuid> uuid = id.isString() ? UuidText::parse(id.toString()) : std::nullopt;
    const std::optional<QDateTime> startedAt = dateFrom(object.value(QStringLiteral("startedAt")));
    // The type checks matter because toString() and toBool() would quietly turn a missing member
    // into an empty text or false.
    if (!uuid || !agentName.isString() || !startedAt || !isScheduled.isBool())
        return std::nullopt;

    SessionRecord record;
    record.id = *uuid;
    record.agentName = agentName.toString();
    record.startedAt = *startedAt;
    record.isScheduledSession = isScheduled.toBool();
    // Order does not affect the outcome: the first member that fails to convert ends the chain,
    // and the partly filled record is discarded.
    if (!readOptional(object, "agentFilePath", textFrom, &record.agentFilePath)
        || !readOptional(object, "projectPath", textFrom, &record.projectPath)
        || !readOptional(object, "endedAt", dateFrom, &record.endedAt)
        || !readOptional(object, "claudeResumeId", textFrom, &record.claudeResumeId)
        || !readOptional(object, "exitCode", exitStatusFrom, &record.exitCode)
        || !readOptional(object, "cliProviderType", enumFromJson<CLIProviderType>, &record.cliProviderType)
        || !readOptional(object, "initialPrompt", textFrom, &record.initialPrompt)
        || !readOptional(object, "memoryExtracted", booleanFrom, &record.memoryExtracted))
        return std::nullopt;
    return record;
}

QByteArray SessionRecord::encodeList(const QList<SessionRecord>& records)
{
    // An indented document has "/" only inside strings, so every one of them can take the escaped form
    // "\/" in which the history file stores paths.
    return JsonRecordList<SessionRecord>::encode(records, QJsonDocument::Indented).replace("/", "\\/");
}

Result<QList<SessionRecord>> SessionRecord::decodeList(const QByteArray& json)
{
    return JsonRecordList<SessionRecord>::decode(json, QStringLiteral("session record"));
}
