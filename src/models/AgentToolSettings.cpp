/*
 * Gives each agent tool setting its stored name and its default value. The names identify values
 * that users may already have saved, so changing one would leave the saved value unread.
 */
#include "AgentToolSettings.h"

const SettingKey<QString> AgentToolSettings::claudeBinaryPath {"claudeBinaryPath", QString()};
const SettingKey<QString> AgentToolSettings::codexBinaryPath {"codexBinaryPath", QString()};
// The default is the same text that sends a session to this setting, so code that resolves a model
// can still end up with `inherit` and no concrete model.
const SettingKey<QString> AgentToolSettings::defaultModel {"defaultModel", QStringLiteral("inherit")};
const SettingKey<bool> AgentToolSettings::autoPreviewWrittenFiles {"autoPreviewWrittenFiles", true};
const SettingKey<int> AgentToolSettings::maxConcurrentAgents {"maxConcurrentAgents", 0};
// The provider and the model of each tool have separate keys, so switching the provider does not
// overwrite the model chosen for the other one.
const SettingKey<QString> AgentToolSettings::memoryExtractionProvider {"memoryExtractionProvider",
                                                                      QStringLiteral("claude")};
const SettingKey<QString> AgentToolSettings::memoryExtractionClaudeModel {"memoryExtractionClaudeModel",
                                                                         QStringLiteral("sonnet")};
// The Codex tool offers no sonnet; its "opus" runs the same model that "sonnet" would.
const SettingKey<QString> AgentToolSettings::memoryExtractionCodexModel {"memoryExtractionCodexModel",
                                                                        QStringLiteral("opus")};
const SettingKey<QString> AgentToolSettings::commitMessageProvider {"commitMessageProvider", QStringLiteral("claude")};
const SettingKey<QString> AgentToolSettings::commitMessageClaudeModel {"commitMessageClaudeModel",
                                                                      QStringLiteral("haiku")};
const SettingKey<QString> AgentToolSettings::commitMessageCodexModel {"commitMessageCodexModel",
                                                                     QStringLiteral("haiku")};
