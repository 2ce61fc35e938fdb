#pragma once

#include "Settings.h"

#include <QString>

// The stored settings that choose how the agent tools are found and started.
class AgentToolSettings {
public:
    // Paths of the tools' executables set by the user; empty means "search for it".
    static const SettingKey<QString> claudeBinaryPath;
    static const SettingKey<QString> codexBinaryPath;
    // The model of agents and sessions whose own model is `inherit`, as a model's stored text.
    static const SettingKey<QString> defaultModel;
    // Whether files that a `claude` session writes or edits are shown beside it.
    static const SettingKey<bool> autoPreviewWrittenFiles;
    // The most sessions that may be live at once when a launcher checks; 0 or less means no limit.
    static const SettingKey<int> maxConcurrentAgents;
    // Which tool ("claude" or "codex") and which model of it run the memory extraction and the commit
    // messages. A provider other than exactly "codex" means "claude"; models are stored model texts.
    static const SettingKey<QString> memoryExtractionProvider;
    static const SettingKey<QString> memoryExtractionClaudeModel;
    static const SettingKey<QString> memoryExtractionCodexModel;
    static const SettingKey<QString> commitMessageProvider;
    static const SettingKey<QString> commitMessageClaudeModel;
    static const SettingKey<QString> commitMessageCodexModel;
};
