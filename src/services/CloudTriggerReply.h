#pragma once

#include "CloudTrigger.h"
#include "CloudTriggerError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Reads what `claude -p --output-format json` printed for a cloud-trigger instruction. Pure: safe on
// any thread.
namespace CloudTriggerReply {

// The text member "result" of the one JSON object on standard output; "Failed to parse claude -p
// output" when the output is not UTF-8, not one JSON object (a greeting printed by a login profile
// spoils it), or has no text "result". Other members, error flags included, are ignored.
Result<QString, CloudTriggerError> resultText(const QByteArray& standardOutput);

// The JSON in a result: the whole trimmed text when it is a JSON object or array, else the text from
// its first "{" through its last "}" when that parses; none otherwise.
std::optional<QJsonDocument> extractJSON(const QString& text);

// The triggers of a list result, in the order received (an absent "data" gives none); nothing when
// the result holds no list reply.
std::optional<QList<CloudTrigger>> triggerList(const QString& result);
// The trigger of a create or update result; nothing when the result holds none.
std::optional<CloudTrigger> trigger(const QString& result);

}  // namespace CloudTriggerReply
