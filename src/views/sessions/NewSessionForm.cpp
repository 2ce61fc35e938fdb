/*
 * Turns the fields of a new-session form into a plan for either a typed command or a tool session.
 * plan() leaves the form as it is: defaults, trimming and a replacement tool go into the returned
 * plan only. The scope's project folder is read when a form is made for a scope, and again in
 * plan() if a tool session has no folder.
 */
#include "sessions/NewSessionForm.h"

#include "lists/FormText.h"

namespace {

std::optional<QString> scopeFolder(const ProjectSelection& scope)
{
    if (const std::optional<Project>& project = scope.project())
        return project->folderPath();
    return std::nullopt;
}

}  // namespace

CLIProviderType NewSessionForm::defaultProvider(const QList<CLIProviderType>& availableProviders)
{
    // The list must hold Codex and nothing else; an empty list gives Claude, as does one with
    // both.
    if (availableProviders == QList<CLIProviderType> {CLIProviderType::Codex})
        return CLIProviderType::Codex;
    return CLIProviderType::Claude;
}

NewSessionForm NewSessionForm::forScope(const ProjectSelection& scope, const QList<CLIProviderType>& availableProviders)
{
    NewSessionForm form;
    form.selectedProvider = defaultProvider(availableProviders);
    form.workingDirectory = scopeFolder(scope).value_or(QString());
    return form;
}

void NewSessionForm::selectProvider(CLIProviderType provider)
{
    selectedProvider = provider;
    if (!AgentModel::allCases(provider).contains(selectedModel))
        selectedModel = AgentModel::inherit();
}

NewSessionPlan NewSessionForm::plan(const ProjectSelection& scope, const QList<CLIProviderType>& availableProviders) const
{
    QString name = FormText::withoutSurroundingSpacesAndTabs(sessionName);
    if (name.isEmpty())
        name = QStringLiteral("Terminal");

    // The folder is passed on as it stands, even when empty; only the tool plan below looks up the
    // scope's folder itself.
    if (isCommandMode)
        return ManualSessionPlan {name, rawCommand.trimmed(), workingDirectory};

    StandaloneSessionPlan plan;
    plan.name = name;
    plan.model = selectedModel;
    plan.permissionMode = permissionMode;
    plan.workingDirectory = workingDirectory.isEmpty() ? scopeFolder(scope) : std::optional<QString>(workingDirectory);
    if (!systemPrompt.trimmed().isEmpty())
        plan.systemPrompt = systemPrompt;
    if (const QString flags = customFlags.trimmed(); !flags.isEmpty())
        plan.customFlags = flags;
    // A tool that is not installed while the other one is would only fail; an empty list means neither
    // was found, and the chosen tool's own error tells the user what to install.
    if (!availableProviders.isEmpty() && !availableProviders.contains(selectedProvider)) {
        // With Claude chosen and only Codex on the list, the plan takes Codex. The model was
        // picked for the other tool, so it is checked again.
        plan.provider = availableProviders.first();
        if (!AgentModel::allCases(plan.provider).contains(plan.model))
            plan.model = AgentModel::inherit();
    } else {
        plan.provider = selectedProvider;
    }
    return plan;
}
