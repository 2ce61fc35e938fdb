/*
 * Turns a stored preset or an agent session into editable values, and those values back into a
 * preset. prefilled() unwraps the optional texts to empty strings and preset() turns blank ones
 * back into none, so an untouched blank field is not stored as text.
 */
#include "sessions/SessionPresetForm.h"

#include "lists/FormText.h"

namespace {

// Text of three spaces gives none; " ls " gives "ls".
std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

SessionPresetForm SessionPresetForm::prefilled(const std::optional<SessionPreset>& editing,
                                               const std::optional<AgentSession>& saveFromSession)
{
    SessionPresetForm form;
    if (editing) {
        form.name = editing->name;
        form.provider = editing->provider;
        form.model = editing->model;
        form.permissionMode = editing->permissionMode;
        form.directory = editing->directory;
        form.systemPrompt = editing->systemPrompt.value_or(QString());
        form.customFlags = editing->customFlags.value_or(QString());
        // The presence of a command alone turns on manual mode.
        if (editing->rawCommand) {
            form.isCommandMode = true;
            form.rawCommand = *editing->rawCommand;
        }
    } else if (saveFromSession) {
        form.name = saveFromSession->customName.value_or(saveFromSession->agentName);
        form.directory = saveFromSession->workingDirectory;
    }
    return form;
}

void SessionPresetForm::selectProvider(CLIProviderType newProvider)
{
    if (newProvider == provider)
        return;
    provider = newProvider;
    // The list of models belongs to the provider, so the check runs after the switch. Choosing the
    // same provider has already returned, which leaves a custom model in place.
    if (!AgentModel::allCases(provider).contains(model))
        model = AgentModel::inherit();
}

bool SessionPresetForm::canSave() const
{
    return !FormText::withoutSurroundingSpacesAndTabs(name).isEmpty();
}

SessionPreset SessionPresetForm::preset(const QUuid& id) const
{
    SessionPreset preset;
    preset.id = id;
    preset.name = FormText::withoutSurroundingSpacesAndTabs(name);
    preset.provider = provider;
    preset.directory = directory;
    // Prompt and flags typed before switching to manual stay in the form but do not reach the
    // preset.
    if (isCommandMode) {
        preset.rawCommand = trimmedOrNone(rawCommand);
        preset.model = AgentModel::inherit();
        preset.permissionMode = PermissionMode::Default;
        return preset;
    }
    preset.model = model;
    preset.permissionMode = permissionMode;
    preset.systemPrompt = trimmedOrNone(systemPrompt);
    preset.customFlags = trimmedOrNone(customFlags);
    return preset;
}
