#pragma once

#include "AgentColor.h"
#include "AgentModel.h"
#include "AgentScope.h"
#include "CLIProviderType.h"
#include "FrontmatterKey.h"
#include "MemoryOwnership.h"
#include "MemoryStorage.h"
#include "PermissionMode.h"
#include "YamlValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One memory folder of an agent and the storage kind it serves.
struct AgentMemoryDirectory {
    MemoryStorage storage;
    QString path;

    bool operator==(const AgentMemoryDirectory& other) const { return storage == other.storage && path == other.path; }
};

// One agent definition: what its Markdown file says, plus where the file is and the folders that come
// from outside the file. Paths are absolute file-system paths; an empty path means none.
// Two records are equal when their ids are; whether they hold the same definition is contentEquals().
struct Agent {
    QUuid id = QUuid::createUuid();
    QString name;
    QString description;
    AgentModel model;
    AgentColor color = AgentColor::Blue;
    QStringList tools;
    QStringList disallowedTools;
    PermissionMode permissionMode = PermissionMode::Default;
    std::optional<int> maxTurns;
    QStringList mcpServers;
    // The front matter's `hooks` mapping exactly as read.
    std::optional<YamlValue> hooks;
    QString systemPrompt;
    bool memoryEnabled = true;
    bool memoryExtractionEnabled = true;
    bool memoryDbSyncEnabled = true;
    bool memoryEmbeddingEnabled = true;
    MemoryStorage memoryStorage = MemoryStorage::Shared;
    MemoryOwnership memoryOwnership = MemoryOwnership::Agent;
    std::optional<int> memoryLimit;
    int sortOrder = 0;
    QString customFlags;
    CLIProviderType defaultProvider = CLIProviderType::Claude;
    // A non-empty command makes a manual agent: starting it runs this command instead of an agent tool.
    std::optional<QString> rawCommand;
    AgentScope scope = AgentScope::Project;
    QString filePath;
    // The working folder that the file itself names.
    QString currentDirectory;
    // A per-machine working folder that overrides the file's; never written to the file.
    QString localDirectory;
    std::optional<QString> sourceProjectName;
    // Keys of the file that have no field above, `hooks` among them, in file order.
    QList<FrontmatterKey> extraFrontmatter;

    // The folder the agent's sessions start in: the local folder, else the file's, else the project root.
    QString effectiveDirectory() const;
    // The project (or home) folder holding the definition: the file path without its last three parts.
    // Empty unless the file lies directly in a `.claude/agents` folder.
    QString projectRootDirectory() const;
    static QString projectRootOf(const QString& definitionPath);
    // A project root as one folder name: every "/" becomes "-", leading and trailing "-" dropped.
    static QString encodedProjectRoot(const QString& root);
    // Empty when the agent has no project root.
    QString memoryDirectory(MemoryStorage storage) const;
    // Every distinct memory folder of the agent, shared first.
    QList<AgentMemoryDirectory> allMemoryDirectories() const;
    bool contentEquals(const Agent& other) const;
    // The names inside `Agent(...)` entries of the tools, in order.
    QStringList subAgentNames() const;
    // The names of one tools entry when it is an `Agent(...)` entry; nothing for any other tool.
    static std::optional<QStringList> relationItemNames(const QString& toolsEntry);

    bool operator==(const Agent& other) const { return id == other.id; }
    bool operator!=(const Agent& other) const { return id != other.id; }
};

uint qHash(const Agent& agent, uint seed = 0);
