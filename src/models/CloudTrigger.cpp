/*
 * Turns the JSON of cloud triggers into typed records, accepting snake case and camel case keys
 * alike. Each read function wraps one object in a FieldReader, asks it for the fields and ends
 * with unlessFailed, which drops the record if a read failed. Nested objects follow the same
 * pattern, so a failure deep inside climbs through its parents up to fromJson. The accessors then
 * work on a record that has already been read.
 */
#include "CloudTrigger.h"

#include "JsonDate.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>

#include <functional>

namespace {

// The field name a key stands for: split at its inner underscores, the first word in lower case and
// every later one with a capital first letter ("next_run_at" reads as "nextRunAt"). Underscores at the
// ends stay; a key without inner underscores is taken as it is.
QString fieldName(const QString& key)
{
    if (!key.contains(QLatin1Char('_')))
        return key;
    int first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    // A key made only of underscores has no words; returning here also guarantees that the
    // backward scan below finds a character to stop at.
    if (first == key.size())
        return key;
    int last = key.size() - 1;
    while (key.at(last) == QLatin1Char('_'))
        --last;
    // Skipping empty parts folds repeated underscores: "_next__run_" gives "next" and "run" and
    // ends up as "_nextRun_".
    const QStringList words = key.mid(first, last - first + 1).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // A single word means all underscores were at the ends, so the key keeps its case too.
    if (words.size() == 1)
        return key;
    // Lowering the whole word also drops capitals inside it, so a mixed key such as "nextRun_at"
    // becomes "nextrunAt", not "nextRunAt".
    QString name = key.left(first) + words.first().toLower();
    for (int index = 1; index < words.size(); ++index)
        name += words.at(index).left(1).toUpper() + words.at(index).mid(1).toLower();
    return name + key.mid(last + 1);
}

// Reads the fields of one JSON object by field name. The first field that does not read marks the
// whole record as failed; later reads then give empty values, which the caller drops.
class FieldReader {
public:
    explicit FieldReader(const QJsonObject& object)
    {
        // Two keys can give the same field name, such as "session_id" and "sessionId"; insert
        // replaces, so the one visited later wins.
        for (auto it = object.begin(); it != object.end(); ++it)
            m_values.insert(fieldName(it.key()), it.value());
    }

    bool failed() const { return m_failed; }

    // The required reads build on the optional ones: an absent or null field, which is fine for
    // those, becomes a failure here.
    QString text(const QString& field) { return required(optionalText(field)); }
    bool boolean(const QString& field) { return required(optionalBoolean(field)); }

    std::optional<QString> optionalText(const QString& field)
    {
        // The type is spelled out because a template argument cannot be deduced from a lambda
        // passed as a std::function.
        return readOptional<QString>(field, [](const QJsonValue& value) -> std::optional<QString> {
            if (!value.isString())
                return std::nullopt;
            return value.toString();
        });
    }
    std::optional<bool> optionalBoolean(const QString& field)
    {
        return readOptional<bool>(field, [](const QJsonValue& value) -> std::optional<bool> {
            if (!value.isBool())
                return std::nullopt;
            return value.toBool();
        });
    }
    std::optional<QStringList> optionalTextList(const QString& field)
    {
        return readOptional<QStringList>(field, [](const QJsonValue& value) -> std::optional<QStringList> {
            if (!value.isArray())
                return std::nullopt;
            QStringList list;
            for (const QJsonValue& element : value.toArray()) {
                // One element of another type fails the whole list, so no shortened list is ever
                // returned; an empty array still gives a present, empty list.
                if (!element.isString())
                    return std::nullopt;
                list << element.toString();
            }
            return list;
        });
    }
    // T is deduced from the function pointer, so callers pass just the read function. That
    // function uses a reader of its own and reports failure by returning nothing, which marks this
    // reader as failed in turn.
    template <typename T>
    std::optional<T> optionalRecord(const QString& field, std::optional<T> (*read)(const QJsonObject&))
    {
        return readOptional<T>(field, [read](const QJsonValue& value) -> std::optional<T> {
            if (!value.isObject())
                return std::nullopt;
            return read(value.toObject());
        });
    }
    template <typename T>
    T record(const QString& field, std::optional<T> (*read)(const QJsonObject&))
    {
        return required(optionalRecord(field, read));
    }
    template <typename T>
    std::optional<QList<T>> optionalRecordList(const QString& field, std::optional<T> (*read)(const QJsonObject&))
    {
        return readOptional<QList<T>>(field, [read](const QJsonValue& value) -> std::optional<QList<T>> {
            if (!value.isArray())
                return std::nullopt;
            const QJsonArray array = value.toArray();
            QList<T> list;
            list.reserve(array.size());
            for (const QJsonValue& element : array) {
                if (!element.isObject())
                    return std::nullopt;
                std::optional<T> item = read(element.toObject());
                // An unreadable item is not skipped: it fails the list and, through readOptional,
                // the record that holds it.
                if (!item)
                    return std::nullopt;
                list << std::move(*item);
            }
            return list;
        });
    }

private:
    // The single path by which fields are looked up. It keeps apart two cases that both return
    // nothing: an absent or null field leaves the record valid, while a present value that `read`
    // rejects marks it as failed.
    template <typename T>
    std::optional<T> readOptional(const QString& field, const std::function<std::optional<T>(const QJsonValue&)>& read)
    {
        const auto found = m_values.constFind(field);
        // After a failure the remaining fields are not parsed at all, since the record will be
        // dropped anyway.
        if (m_failed || found == m_values.cend() || found->isNull() || found->isUndefined())
            return std::nullopt;
        std::optional<T> value = read(*found);
        if (!value)
            m_failed = true;
        return value;
    }
    template <typename T>
    T required(std::optional<T> value)
    {
        if (!value) {
            m_failed = true;
            // The placeholder only lets the caller finish its assignments; unlessFailed keeps it
            // from getting out.
            return T {};
        }
        return std::move(*value);
    }

    // Keyed by converted names, so lookups must ask for "sessionId" and never for "session_id".
    QHash<QString, QJsonValue> m_values;
    // Never reset, so a reader serves one object only.
    bool m_failed = false;
};

// Must come after the last read, because a failure recorded later would go unnoticed.
template <typename T>
std::optional<T> unlessFailed(const FieldReader& reader, T value)
{
    if (reader.failed())
        return std::nullopt;
    return value;
}

using CCR = CloudTrigger::JobConfig::CCR;
using EventData = CCR::Event::EventData;

std::optional<EventData::EventMessage> readMessage(const QJsonObject& object)
{
    FieldReader reader(object);
    EventData::EventMessage message;
    message.content = reader.optionalText(QStringLiteral("content"));
    message.role = reader.optionalText(QStringLiteral("role"));
    return unlessFailed(reader, message);
}

std::optional<EventData> readEventData(const QJsonObject& object)
{
    FieldReader reader(object);
    EventData data;
    data.uuid = reader.optionalText(QStringLiteral("uuid"));
    data.sessionId = reader.optionalText(QStringLiteral("sessionId"));
    data.type = reader.optionalText(QStringLiteral("type"));
    data.parentToolUseId = reader.optionalText(QStringLiteral("parentToolUseId"));
    data.message = reader.optionalRecord(QStringLiteral("message"), &readMessage);
    return unlessFailed(reader, data);
}

std::optional<CCR::Event> readEvent(const QJsonObject& object)
{
    FieldReader reader(object);
    CCR::Event event;
    event.data = reader.optionalRecord(QStringLiteral("data"), &readEventData);
    return unlessFailed(reader, event);
}

std::optional<CCR::SessionContext> readSessionContext(const QJsonObject& object)
{
    FieldReader reader(object);
    CCR::SessionContext context;
    context.model = reader.optionalText(QStringLiteral("model"));
    context.allowedTools = reader.optionalTextList(QStringLiteral("allowedTools"));
    context.appendSystemPrompt = reader.optionalText(QStringLiteral("appendSystemPrompt"));
    return unlessFailed(reader, context);
}

std::optional<CCR> readCCR(const QJsonObject& object)
{
    FieldReader reader(object);
    CCR ccr;
    ccr.environmentId = reader.optionalText(QStringLiteral("environmentId"));
    ccr.sessionContext = reader.optionalRecord(QStringLiteral("sessionContext"), &readSessionContext);
    ccr.events = reader.optionalRecordList(QStringLiteral("events"), &readEvent);
    return unlessFailed(reader, ccr);
}

std::optional<CloudTrigger::JobConfig> readJobConfig(const QJsonObject& object)
{
    FieldReader reader(object);
    CloudTrigger::JobConfig config;
    // The one required field below the trigger itself. Everything inside it is optional, so an
    // empty "ccr" object reads while a missing or null one fails the configuration.
    config.ccr = reader.record(QStringLiteral("ccr"), &readCCR);
    return unlessFailed(reader, config);
}

std::optional<CloudTrigger::MCPConnection> readConnection(const QJsonObject& object)
{
    FieldReader reader(object);
    CloudTrigger::MCPConnection connection;
    connection.name = reader.optionalText(QStringLiteral("name"));
    connection.url = reader.optionalText(QStringLiteral("url"));
    return unlessFailed(reader, connection);
}

std::optional<CloudTrigger::Creator> readCreator(const QJsonObject& object)
{
    FieldReader reader(object);
    CloudTrigger::Creator creator;
    creator.id = reader.optionalText(QStringLiteral("id"));
    creator.name = reader.optionalText(QStringLiteral("name"));
    creator.email = reader.optionalText(QStringLiteral("email"));
    return unlessFailed(reader, creator);
}

}  // namespace

// Looks at the first event only, even if a later one carries a message. Each optional level is
// checked before it is entered, and a message without content also gives nothing.
std::optional<QString> CloudTrigger::prompt() const
{
    const std::optional<QList<JobConfig::CCR::Event>>& events = jobConfig.ccr.events;
    if (!events || events->isEmpty() || !events->first().data || !events->first().data->message)
        return std::nullopt;
    return events->first().data->message->content;
}

std::optional<QString> CloudTrigger::model() const
{
    if (!jobConfig.ccr.sessionContext)
        return std::nullopt;
    return jobConfig.ccr.sessionContext->model;
}

// Needs id, name, cronExpression, enabled and jobConfig; the other fields may be absent or null
// but must have the right type when present. Keys that are not asked for are ignored.
std::optional<CloudTrigger> CloudTrigger::fromJson(const QJsonObject& object)
{
    FieldReader reader(object);
    CloudTrigger trigger;
    trigger.id = reader.text(QStringLiteral("id"));
    trigger.name = reader.text(QStringLiteral("name"));
    trigger.cronExpression = reader.text(QStringLiteral("cronExpression"));
    trigger.enabled = reader.boolean(QStringLiteral("enabled"));
    trigger.persistSession = reader.optionalBoolean(QStringLiteral("persistSession"));
    trigger.jobConfig = reader.record(QStringLiteral("jobConfig"), &readJobConfig);
    trigger.mcpConnections = reader.optionalRecordList(QStringLiteral("mcpConnections"), &readConnection);
    // Times are kept as text, so a malformed date does not fail the trigger; parseTimestamp
    // converts them separately.
    trigger.createdAt = reader.optionalText(QStringLiteral("createdAt"));
    trigger.updatedAt = reader.optionalText(QStringLiteral("updatedAt"));
    trigger.nextRunAt = reader.optionalText(QStringLiteral("nextRunAt"));
    trigger.creator = reader.optionalRecord(QStringLiteral("creator"), &readCreator);
    return unlessFailed(reader, trigger);
}

std::optional<QDateTime> CloudTrigger::parseTimestamp(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return JsonDate::fromFractionalInternetDateTime(*text);
}

// One unreadable trigger fails the whole response: a numeric "name" makes its trigger return
// nothing, which fails the list and then this record. Missing "data" is no failure and leaves
// `data` without a value.
std::optional<CloudTriggerListResponse> CloudTriggerListResponse::fromJson(const QJsonObject& object)
{
    FieldReader reader(object);
    CloudTriggerListResponse response;
    response.data = reader.optionalRecordList(QStringLiteral("data"), &CloudTrigger::fromJson);
    return unlessFailed(reader, response);
}
