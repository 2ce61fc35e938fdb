#pragma once

#include "Settings.h"

#include <QMap>
#include <QString>

// The settings the store reads and writes, each with its stored key, its value type and the value
// read while none is stored. Settings that layers below the store read too live in SharedSettingKeys.
struct StoreSettingKeys {
    // The desktop-file id of the external editor the user chose; removed, not stored empty, when none.
    static inline const SettingKey<QString> preferredEditorBundleId {"preferredEditorBundleId", QString()};
    static inline const SettingKey<bool> editorShowLineNumbers {"editorShowLineNumbers", true};
    static inline const SettingKey<bool> editorWordWrap {"editorWordWrap", false};
    // The workspace scope at start: "all", "home", or the folder path of a registered project.
    static inline const SettingKey<QString> initialProjectSelection {"initialProjectSelection", QStringLiteral("all")};
    // Agent file path -> the agent's working folder on this machine; never part of the agent's file.
    static inline const SettingKey<QMap<QString, QString>> agentLocalDirectories {"agentLocalDirectories", {}};
};
