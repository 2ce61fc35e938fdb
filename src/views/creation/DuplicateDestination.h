#pragma once

#include "AgentScope.h"
#include "L10n.h"
#include "ProjectSelection.h"

#include <QString>

#include <optional>

// Where the duplicate sheet puts a copy: the user's own catalogue or that of a project folder, which
// is the folder the user picked, else the workspace's single project. `catalogue` is "agents" or
// "skills".
class DuplicateDestination {
public:
    static std::optional<QString> projectFolder(const std::optional<QString>& pickedFolder,
                                                const ProjectSelection& workspace);
    // A project copy needs a project folder that is there.
    static bool canDuplicate(AgentScope scope, const std::optional<QString>& projectFolder);
    // The catalogue folder the copy is written to: `~/.claude/<catalogue>` for the user,
    // `<project>/.claude/<catalogue>` for a project; none for a project without a folder.
    static std::optional<QString> catalogueFolder(AgentScope scope, const std::optional<QString>& projectFolder,
                                                  const QString& catalogue);
    // The short form the sheet shows: "~/.claude/agents/", "app/.claude/agents/" or "Not selected".
    static QString locationText(AgentScope scope, const std::optional<QString>& projectFolder,
                                const QString& catalogue, L10n l10n);
};
