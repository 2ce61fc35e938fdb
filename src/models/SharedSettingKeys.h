#pragma once

#include "Settings.h"
#include "TerminalFontSize.h"

#include <QString>

// The settings that more than one layer reads, each with its stored key, its value type and the value
// read while none (or an unreadable one) is stored. A setting that only the store reads lives in
// StoreSettingKeys, one that only the views read in ViewSettingKeys.
struct SharedSettingKeys {
    // The app's look and its interface language.
    static inline const SettingKey<QString> appearanceMode {"appearanceMode", QStringLiteral("dark")};
    static inline const SettingKey<QString> terminalColorScheme {"terminalColorScheme", QStringLiteral("default")};
    static inline const SettingKey<QString> appLanguage {"appLanguage", QStringLiteral("en")};

    // The session terminals.
    // Points. Open terminals follow it; TerminalFontSize::usable() says what a terminal is given.
    static inline const SettingKey<double> terminalFontSize {"terminalFontSize", TerminalFontSize::defaultPoints};
    // "block", "bar" or "underline"; any other text leaves the terminal's own cursor.
    static inline const SettingKey<QString> terminalCursorStyle {"terminalCursorStyle", QStringLiteral("block")};

    // How the agent tools are found and started.
    // Paths of the tools' executables set by the user; empty means "search for it".
    static inline const SettingKey<QString> claudeBinaryPath {"claudeBinaryPath", QString()};
    static inline const SettingKey<QString> codexBinaryPath {"codexBinaryPath", QString()};
    // The model of agents and sessions whose own model is `inherit`, as a model's stored text.
    static inline const SettingKey<QString> defaultModel {"defaultModel", QStringLiteral("inherit")};
    // Whether files that a `claude` session writes or edits are shown beside it.
    static inline const SettingKey<bool> autoPreviewWrittenFiles {"autoPreviewWrittenFiles", true};
    // The most sessions that may be live at once when a launcher checks; 0 or less means no limit.
    static inline const SettingKey<int> maxConcurrentAgents {"maxConcurrentAgents", 0};
    // Which tool ("claude" or "codex") and which model of it run the memory extraction and the commit
    // messages. A provider other than exactly "codex" means "claude"; models are stored model texts.
    static inline const SettingKey<QString> memoryExtractionProvider {"memoryExtractionProvider", QStringLiteral("claude")};
    static inline const SettingKey<QString> memoryExtractionClaudeModel {"memoryExtractionClaudeModel",
                                                                         QStringLiteral("sonnet")};
    // The Codex tool offers no sonnet; its "opus" runs the same model that "sonnet" would.
    static inline const SettingKey<QString> memoryExtractionCodexModel {"memoryExtractionCodexModel", QStringLiteral("opus")};
    static inline const SettingKey<QString> commitMessageProvider {"commitMessageProvider", QStringLiteral("claude")};
    static inline const SettingKey<QString> commitMessageClaudeModel {"commitMessageClaudeModel", QStringLiteral("haiku")};
    static inline const SettingKey<QString> commitMessageCodexModel {"commitMessageCodexModel", QStringLiteral("haiku")};
};
