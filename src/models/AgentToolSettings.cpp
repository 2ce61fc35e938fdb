#include "AgentToolSettings.h"

const SettingKey<QString> AgentToolSettings::claudeBinaryPath {"claudeBinaryPath", QString()};
const SettingKey<QString> AgentToolSettings::codexBinaryPath {"codexBinaryPath", QString()};
const SettingKey<QString> AgentToolSettings::defaultModel {"defaultModel", QStringLiteral("inherit")};
const SettingKey<bool> AgentToolSettings::autoPreviewWrittenFiles {"autoPreviewWrittenFiles", true};
const SettingKey<int> AgentToolSettings::maxConcurrentAgents {"maxConcurrentAgents", 0};
