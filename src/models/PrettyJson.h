#pragma once

#include <QByteArray>
#include <QJsonValue>

// JSON text in the pretty form the schedules files keep: two-space indentation, one member per line,
// " : " between key and value, members sorted by key, and every "/" inside strings written as "\/".
namespace PrettyJson {

QByteArray encode(const QJsonValue& value);

}  // namespace PrettyJson
