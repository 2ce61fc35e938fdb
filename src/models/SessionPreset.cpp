/*
 * Converts session presets to and from JSON, one at a time or as a list. Reading checks a member's
 * type before using it and gives up on the whole preset at the first member that does not fit, so
 * a caller gets either a complete preset or nothing. The helpers report failure through their
 * return value and leave the target untouched when a member is absent. The list functions hand
 * their work to JsonRecordList.
 */
#include "SessionPreset.h"

#include "JsonRecordList.h"
#include "UuidText.h"

#include <QJsonObject>

namespace {

// Treats a member set to null like a missing one, so that both keep the field's default.
bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// A text member that may be missing: false when it is present with another type.
bool readOptionalText(const QJsonObject& object, const char* key, std::optional<QString>* out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    *out = value.toString();
    return true;
}

// Needs the target to hold its default already: an absent member leaves it as it is, while a
// present value that does not decode makes the read fail instead of falling back to that default.
template <typename E>
bool readDefaultedEnum(const QJsonObject& object, const char* key, E* out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    const auto decoded = enumFromJson<E>(value);
    if (!decoded)
        return false;
    *out = *decoded;
    return true;
}

}  // namespace

std::optional<SessionPreset> SessionPreset::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!id.isString() || !name.isString())
        return std::nullopt;
    const auto uuid = UuidText::parse(id.toString());
    if (!uuid)
        return std::nullopt;

    // The defaults set here are what absent members keep; only the random id is replaced at once.
    SessionPreset preset;
    preset.id = *uuid;
    preset.name = name.toString();
    const QJsonValue model = object.value(QStringLiteral("model"));
    if (!isAbsent(model)) {
        const auto decoded = AgentModel::fromJson(model);
        if (!decoded)
            return std::nullopt;
        preset.model = *decoded;
    }
    const QJsonValue directory = object.value(QStringLiteral("directory"));
    if (!isAbsent(directory)) {
        if (!directory.isString())
            return std::nullopt;
        preset.directory = directory.toString();
    }
    // The chain stops at the first failure. Fields filled by then do not matter, because the local
    // preset is dropped.
    if (!readDefaultedEnum(object, "permissionMode", &preset.permissionMode)
        || !readDefaultedEnum(object, "provider", &preset.provider)
        || !readOptionalText(object, "systemPrompt", &preset.systemPrompt)
        || !readOptionalText(object, "customFlags", &preset.customFlags)
        || !readOptionalText(object, "rawCommand", &preset.rawCommand))
        return std::nullopt;
    return preset;
}

QJsonObject SessionPreset::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("model"), model.toJson()},
        {QStringLiteral("permissionMode"), enumToJson(permissionMode)},
        {QStringLiteral("directory"), directory},
        {QStringLiteral("provider"), enumToJson(provider)},
    };
    // Tests presence, not emptiness: an empty rawCommand must still be written, since its presence
    // alone decides what the preset runs.
    if (systemPrompt)
        object.insert(QStringLiteral("systemPrompt"), *systemPrompt);
    if (customFlags)
        object.insert(QStringLiteral("customFlags"), *customFlags);
    if (rawCommand)
        object.insert(QStringLiteral("rawCommand"), *rawCommand);
    return object;
}

QByteArray SessionPreset::encodeList(const QList<SessionPreset>& presets)
{
    // A compact document has "/" only inside strings, so every one of them can take the escaped form
    // "\/" that other writers of this shared file use.
    return JsonRecordList<SessionPreset>::encode(presets).replace("/", "\\/");
}

Result<QList<SessionPreset>> SessionPreset::decodeList(const QByteArray& json, int* skipped)
{
    return JsonRecordList<SessionPreset>::decode(json, QStringLiteral("session preset"), skipped);
}
