#pragma once

#include "NewAgentRequest.h"
#include "AgentModel.h"
#include "AgentScope.h"
#include "CLIProviderType.h"
#include "PermissionMode.h"
#include "ProjectSelection.h"

#include <QString>

#include <optional>

// What the new-agent sheet holds and how it becomes the catalogue's create request. The workspace
// scope is passed to each question rather than kept, since it can change while the sheet is open.
struct NewAgentForm {
    QString name;
    QString description;
    AgentModel model;
    AgentScope scope = AgentScope::Project;
    // The folder picked with Browse; the workspace's project counts only while none is picked.
    std::optional<QString> pickedProjectFolder;
    QString customFlags;
    std::optional<QString> workingDirectory;
    CLIProviderType defaultProvider = CLIProviderType::Claude;
    PermissionMode permissionMode = PermissionMode::Default;
    bool isManual = false;
    QString rawCommand;

    // A form as the sheet opens it: a project agent in the workspace's project, working there; a user
    // agent without a working folder when the workspace shows the home or every project.
    static NewAgentForm opened(const ProjectSelection& workspace);

    // The user's catalogue forgets both folders; a project takes the project folder as working folder.
    void selectScope(AgentScope newScope, const ProjectSelection& workspace);
    // Browse for the project: it becomes the working folder as well.
    void pickProjectFolder(const QString& folder);
    // Another tool keeps the model when it offers it, else takes the default.
    void selectProvider(CLIProviderType provider);

    std::optional<QString> projectFolder(const ProjectSelection& workspace) const;
    // A name with more than blanks, and for a project a folder that is there.
    bool canCreate(const ProjectSelection& workspace) const;
    // What Create hands to the catalogue; none when the name keeps no letter, number or hyphen.
    std::optional<NewAgentRequest> request(const ProjectSelection& workspace) const;
};
