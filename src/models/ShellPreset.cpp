/*
 * Converts shell presets to and from JSON, singly or as lists through JsonRecordList. Reading
 * demands an id, a name, a directory and a known shell, and fills a preset only after the checks
 * have passed; command alone may be absent.
 */
#include "ShellPreset.h"

#include "JsonRecordList.h"
#include "UuidText.h"

QJsonObject ShellPreset::toJson() const
{
    QJsonObject object {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("directory"), directory},
        {QStringLiteral("shell"), toRaw(shell)},
    };
    if (command)
        object.insert(QStringLiteral("command"), *command);
    return object;
}

std::optional<ShellPreset> ShellPreset::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue directory = object.value(QStringLiteral("directory"));
    const QJsonValue command = object.value(QStringLiteral("command"));
    // The directory must be present even when it is empty, matching toJson(), which writes it
    // unconditionally.
    if (!id.isString() || !name.isString() || !directory.isString())
        return std::nullopt;
    const auto uuid = UuidText::parse(id.toString());
    const auto shell = enumFromJson<ShellType>(object.value(QStringLiteral("shell")));
    if (!uuid || !shell)
        return std::nullopt;
    // A missing or null command means none, but a number or other non-text value rejects the
    // preset.
    if (!command.isUndefined() && !command.isNull() && !command.isString())
        return std::nullopt;
    ShellPreset preset;
    preset.id = *uuid;
    preset.name = name.toString();
    preset.directory = directory.toString();
    // An empty text still counts as a present command, so it survives a round trip through
    // toJson().
    if (command.isString())
        preset.command = command.toString();
    preset.shell = *shell;
    return preset;
}

QByteArray ShellPreset::encodeList(const QList<ShellPreset>& presets)
{
    return JsonRecordList<ShellPreset>::encode(presets);
}

Result<QList<ShellPreset>> ShellPreset::decodeList(const QByteArray& json, int* skipped)
{
    return JsonRecordList<ShellPreset>::decode(json, QStringLiteral("shell preset"), skipped);
}
