#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"
#include "Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A saved recipe for an agent-tool session that needs no agent file. Equal when all nine fields are.
struct SessionPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    AgentModel model;
    PermissionMode permissionMode = PermissionMode::Default;
    // Plain path of the working folder; empty for none.
    QString directory;
    std::optional<QString> systemPrompt;
    std::optional<QString> customFlags;
    CLIProviderType provider = CLIProviderType::Claude;
    // When present (even empty) the preset runs this command line instead of the agent tool.
    std::optional<QString> rawCommand;

    // Every field under its own name; the three optional texts only when present.
    QJsonObject toJson() const;
    // Nothing when `id` or `name` is missing, a member has another type, or an enumeration value is
    // unknown. Missing or null members take their defaults.
    static std::optional<SessionPreset> fromJson(const QJsonValue& value);
    // A compact JSON array in list order, with "/" written as "\/".
    static QByteArray encodeList(const QList<SessionPreset>& presets);
    // The whole list, or a failure that says why when any part fails; with `skipped` given, presets
    // that fail are left out and counted there instead.
    static Result<QList<SessionPreset>> decodeList(const QByteArray& json, int* skipped = nullptr);

    bool operator==(const SessionPreset& other) const
    {
        return id == other.id && name == other.name && model == other.model && permissionMode == other.permissionMode
            && directory == other.directory && systemPrompt == other.systemPrompt
            && customFlags == other.customFlags && provider == other.provider && rawCommand == other.rawCommand;
    }
    bool operator!=(const SessionPreset& other) const { return !(*this == other); }
};
