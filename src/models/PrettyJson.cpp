/*
 * Turns a JSON value into indented text by walking it depth first. write() calls itself for each
 * array element and object member, and every level appends to the one buffer that encode() owns.
 * Scalars and object keys both go through scalarText(), so they share one set of escapes.
 */
#include "PrettyJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QByteArray scalarText(const QJsonValue& value)
{
    // A one-element array is the simplest document that QJsonDocument writes a scalar in; it escapes
    // quotes, backslashes and control characters, and "/" only occurs inside strings there.
    const QByteArray compact = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte removes the array's brackets: ["a/b"] leaves "a/b", which
    // then becomes "a\/b".
    return compact.mid(1, compact.size() - 2).replace("/", "\\/");
}

// The caller has already placed the cursor, so the value's first line gets no indent and no
// newline follows its end.
void write(const QJsonValue& value, int depth, QByteArray& out)
{
    const QByteArray indent(2 * (depth + 1), ' ');
    const QByteArray closing(2 * depth, ' ');
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        out += "[\n";
        for (int index = 0; index < array.size(); ++index) {
            out += indent;
            write(array.at(index), depth + 1, out);
            out += index + 1 < array.size() ? ",\n" : "\n";
        }
        // An empty array gives "[", a blank line and "]", with the closing bracket unindented at
        // any depth.
        out += array.isEmpty() ? "\n]" : closing + "]";
        return;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        out += "{\n";
        QStringList keys = object.keys();
        keys.sort();
        for (int index = 0; index < keys.size(); ++index) {
            out += indent + scalarText(keys.at(index)) + " : ";
            write(object.value(keys.at(index)), depth + 1, out);
            out += index + 1 < keys.size() ? ",\n" : "\n";
        }
        out += object.isEmpty() ? "\n}" : closing + "}";
        return;
    }
    out += scalarText(value);
}

}  // namespace

QByteArray PrettyJson::encode(const QJsonValue& value)
{
    QByteArray out;
    write(value, 0, out);
    return out;
}
