/*
 * The new-agent sheet's input and its rules, free of widgets. opened() sets the starting scope and
 * folder, the select and pick methods keep dependent fields in step, and canCreate() and request()
 * judge and convert the result. The project folder is worked out at each call from the picked
 * folder and the given workspace, not stored.
 */
#include "creation/NewAgentForm.h"

#include "DefinitionName.h"
#include "creation/DuplicateDestination.h"

NewAgentForm NewAgentForm::opened(const ProjectSelection& workspace)
{
    NewAgentForm form;
    // The scope starts as Project by the member's default, so only a workspace without a single
    // project has to change it.
    if (!workspace.isProject())
        form.scope = AgentScope::User;
    if (form.scope == AgentScope::Project)
        form.workingDirectory = form.projectFolder(workspace);
    return form;
}

void NewAgentForm::selectScope(AgentScope newScope, const ProjectSelection& workspace)
{
    scope = newScope;
    if (scope == AgentScope::User) {
        pickedProjectFolder.reset();
        workingDirectory.reset();
    } else {
        // Replaces a working folder chosen earlier, and leaves none when neither a picked folder
        // nor a workspace project exists.
        workingDirectory = projectFolder(workspace);
    }
}

void NewAgentForm::pickProjectFolder(const QString& folder)
{
    pickedProjectFolder = folder;
    workingDirectory = folder;
}

void NewAgentForm::selectProvider(CLIProviderType provider)
{
    defaultProvider = provider;
    // Models differ by provider, so the check uses the new provider's list; a model absent from it
    // falls back to inherit().
    if (!AgentModel::allCases(provider).contains(model))
        model = AgentModel::inherit();
}

std::optional<QString> NewAgentForm::projectFolder(const ProjectSelection& workspace) const
{
    return DuplicateDestination::projectFolder(pickedProjectFolder, workspace);
}

bool NewAgentForm::canCreate(const ProjectSelection& workspace) const
{
    return DefinitionName::hasText(name) && DuplicateDestination::canDuplicate(scope, projectFolder(workspace));
}

std::optional<NewAgentRequest> NewAgentForm::request(const ProjectSelection& workspace) const
{
    const QString savedName = DefinitionName::normalised(name);
    // Tested apart from canCreate(), which only asks whether the typed name has text: such a name
    // can still normalise to nothing.
    if (savedName.isEmpty())
        return std::nullopt;
    const QString flags = customFlags.trimmed();
    const QString command = rawCommand.trimmed();
    NewAgentRequest request;
    request.name = savedName;
    request.description = description;
    // Manual and tool input exclude each other in the request. The form keeps both, so switching
    // back and forth loses nothing, but a manual agent sends neither the chosen model nor the
    // flags.
    request.model = isManual ? AgentModel::inherit() : model;
    request.scope = scope;
    request.projectDirectory = projectFolder(workspace);
    // An unset working folder is passed on as a null string.
    request.localDirectory = workingDirectory.value_or(QString());
    if (!isManual)
        request.customFlags = flags;
    request.defaultProvider = defaultProvider;
    // A manual agent with a blank command leaves rawCommand as the request's own default.
    if (isManual && !command.isEmpty())
        request.rawCommand = command;
    request.permissionMode = permissionMode;
    return request;
}
