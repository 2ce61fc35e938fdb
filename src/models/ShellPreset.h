#pragma once

#include "Result.h"
#include "ShellType.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A saved template for a plain shell terminal. Equal when all five fields are.
struct ShellPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    // Plain path of the start folder; empty for none.
    QString directory;
    std::optional<QString> command;
    ShellType shell = ShellType::Zsh;

    // {"id", "name", "directory", "shell", and "command" only when present}.
    QJsonObject toJson() const;
    // Nothing when a required key is missing or of another form, or the shell is unknown.
    static std::optional<ShellPreset> fromJson(const QJsonValue& value);

    // A compact JSON array in list order.
    static QByteArray encodeList(const QList<ShellPreset>& presets);
    // The whole list, or a failure that says why when any part fails; with `skipped` given, presets
    // that fail are left out and counted there instead.
    static Result<QList<ShellPreset>> decodeList(const QByteArray& json, int* skipped = nullptr);

    bool operator==(const ShellPreset& other) const
    {
        return id == other.id && name == other.name && directory == other.directory && command == other.command
            && shell == other.shell;
    }
    bool operator!=(const ShellPreset& other) const { return !(*this == other); }
};
