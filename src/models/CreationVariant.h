#pragma once

#include "CLIProviderType.h"
#include "CreationType.h"

#include <QString>

// One of the four AI-assisted creations: an agent or a skill, meant for one of the two agent tools.
// The conversation itself always runs in `claude`; the tool only decides the folder and the prompt.
struct CreationVariant {
    CreationType type = CreationType::Agent;
    CLIProviderType provider = CLIProviderType::Claude;

    // ".claude/agents", ".codex/agents", ".claude/skills" or ".codex/skills".
    QString targetSubpath() const;
    // The English name of the creation's tab.
    QString tabName() const;
    // Whether the target folder is watched so that the catalogue notices the new file; the Codex agent
    // folder is read by no catalogue.
    bool watchesTarget() const;

    bool operator==(const CreationVariant& other) const { return type == other.type && provider == other.provider; }
};
