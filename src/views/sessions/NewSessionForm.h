#pragma once

#include "AgentModel.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"
#include "ProjectSelection.h"
#include "StandaloneSessionPlan.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A command line typed by the user, run in a new terminal session.
struct ManualSessionPlan {
    QString name;
    QString rawCommand;
    // Empty: the store picks the scope's project folder, else none.
    QString workingDirectory;
};

using NewSessionPlan = std::variant<ManualSessionPlan, StandaloneSessionPlan>;

// What the new-session sheet holds, and how it becomes a session to start. A form left as it is made
// is also the quick start: the default tool with the default model in the scope's project folder.
struct NewSessionForm {
    QString sessionName = QStringLiteral("Terminal");
    AgentModel selectedModel;
    PermissionMode permissionMode = PermissionMode::Default;
    CLIProviderType selectedProvider = CLIProviderType::Claude;
    QString systemPrompt;
    QString customFlags;
    // Plain path of the chosen folder; empty for none.
    QString workingDirectory;
    bool isCommandMode = false;
    QString rawCommand;

    // The tool a session starts with when the user has not chosen one: `claude`, unless `codex` is the
    // only tool installed, so that a machine without `claude` can still start sessions.
    static CLIProviderType defaultProvider(const QList<CLIProviderType>& availableProviders);

    // A new form for the sheet: the default tool, and the scope's project folder when there is one.
    static NewSessionForm forScope(const ProjectSelection& scope, const QList<CLIProviderType>& availableProviders);

    // Switches the tool, falling back to the default model when the new tool does not offer the chosen one.
    void selectProvider(CLIProviderType provider);

    // The session that Start runs: only the fields of the current mode count. Names lose surrounding
    // spaces and tabs ("Terminal" when nothing is left); commands and flags lose surrounding white
    // space; a prompt of white space only is none, any other is kept exactly as typed.
    NewSessionPlan plan(const ProjectSelection& scope, const QList<CLIProviderType>& availableProviders) const;
};
