/*
 * Decodes an extraction run's JSON reply into entries, all or nothing: one bad entry refuses the
 * whole reply. decode() reads `action` itself and leaves the other keys to readOptional(), which
 * tells an absent value from one of the wrong type.
 */
#include "MemoryExtractionResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A missing key and a null both read as no value; any other non-text value refuses the entry.
bool readOptional(const QJsonObject& object, const QString& key, std::optional<QString>& target)
{
    const QJsonValue value = object.value(key);
    // The target stays untouched, which for a fresh entry means no value.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    target = value.toString();
    return true;
}

}  // namespace

std::optional<MemoryExtractionResponse> MemoryExtractionResponse::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Text that is no JSON gives a null document and ends here too. An empty `memories` array
    // passes and gives a response without entries.
    if (!document.isObject() || !document.object().value(QStringLiteral("memories")).isArray())
        return std::nullopt;
    MemoryExtractionResponse response;
    for (const QJsonValue& item : document.object().value(QStringLiteral("memories")).toArray()) {
        const QJsonObject object = item.toObject();
        // The action's text is not compared with known names here; even "" passes.
        if (!item.isObject() || !object.value(QStringLiteral("action")).isString())
            return std::nullopt;
        MemoryExtractionEntry entry;
        entry.action = object.value(QStringLiteral("action")).toString();
        // With "name": null the entry is kept without a name; with "name": 5 the reply is refused.
        const bool read = readOptional(object, QStringLiteral("name"), entry.name)
            && readOptional(object, QStringLiteral("description"), entry.description)
            && readOptional(object, QStringLiteral("type"), entry.type)
            && readOptional(object, QStringLiteral("content"), entry.content)
            && readOptional(object, QStringLiteral("existing_file"), entry.existingFile)
            && readOptional(object, QStringLiteral("reason"), entry.reason);
        if (!read)
            return std::nullopt;
        response.memories.append(entry);
    }
    return response;
}
