#include "SessionPreset.h"

#include "UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    if (!readDefaultedEnum(object, "permissionMode", &preset.permissionMode)
        || !readDefaultedEnum(object, "provider", &preset.provider)
        || !readOptionalText(object, "systemPrompt", &preset.systemPrompt)
        || !readOptionalText(object, "customFlags", &preset.customFlags)
        || !readOptionalText(object, "rawCommand", &preset.rawCommand))
        return std::nullopt;
    return preset;
}

std::optional<QList<SessionPreset>> SessionPreset::decodeList(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        if (error)
            *error = QStringLiteral("the file does not hold a list of presets");
        return std::nullopt;
    }
    QList<SessionPreset> presets;
    const QJsonArray array = document.array();
    for (int index = 0; index < array.size(); ++index) {
        const auto preset = fromJson(array.at(index));
        if (!preset) {
            if (error)
                *error = QStringLiteral("preset %1 is not a valid session preset").arg(index + 1);
            return std::nullopt;
        }
        presets.append(*preset);
    }
    return presets;
}
