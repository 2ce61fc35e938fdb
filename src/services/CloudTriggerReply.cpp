/*
 * Unwraps a reply in two layers: resultText() takes the answer text out of the tool's JSON
 * envelope, then triggerList() or trigger() finds the JSON inside that text through extractJSON()
 * and converts it. The outer layer is strict, while the inner one tolerates words around an
 * object.
 */
#include "CloudTriggerReply.h"

#include "Utf8Text.h"

#include <QJsonObject>
#include <QJsonParseError>

namespace CloudTriggerReply {

namespace {

std::optional<QJsonDocument> parsed(const QString& text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return std::nullopt;
    return document;
}

}  // namespace

Result<QString, CloudTriggerError> resultText(const QByteArray& standardOutput)
{
    if (!Utf8Text::decode(standardOutput))
        return CloudTriggerError::unreadableOutput();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(standardOutput, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return CloudTriggerError::unreadableOutput();
    const QJsonValue result = document.object().value(QStringLiteral("result"));
    if (!result.isString())
        return CloudTriggerError::unreadableOutput();
    return result.toString();
}

std::optional<QJsonDocument> extractJSON(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (std::optional<QJsonDocument> whole = parsed(trimmed))
        return whole;
    const int first = trimmed.indexOf(QLatin1Char('{'));
    const int last = trimmed.lastIndexOf(QLatin1Char('}'));
    // Covers a missing brace of either kind, and a last "}" that stands before the first "{".
    if (first < 0 || last < first)
        return std::nullopt;
    // For `Here: {"a":1} done` the braces are at 6 and 12, so mid(6, 7) yields `{"a":1}`.
    return parsed(trimmed.mid(first, last - first + 1));
}

std::optional<QList<CloudTrigger>> triggerList(const QString& result)
{
    const std::optional<QJsonDocument> json = extractJSON(result);
    if (!json || !json->isObject())
        return std::nullopt;
    const std::optional<CloudTriggerListResponse> response = CloudTriggerListResponse::fromJson(json->object());
    if (!response)
        return std::nullopt;
    // An empty list is a valid reply here, distinct from the nullopt above, which listTriggers()
    // reports as an error.
    return response->data.value_or(QList<CloudTrigger>());
}

std::optional<CloudTrigger> trigger(const QString& result)
{
    const std::optional<QJsonDocument> json = extractJSON(result);
    if (!json || !json->isObject())
        return std::nullopt;
    return CloudTrigger::fromJson(json->object());
}

}  // namespace CloudTriggerReply
