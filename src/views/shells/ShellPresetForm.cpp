/*
 * Converts between stored presets and the plain strings a form edits. prefilled goes one way,
 * preset the other, and canSave applies the same trimming as preset, so a name that passes is
 * never stored blank.
 */
#include "shells/ShellPresetForm.h"

#include "lists/FormText.h"

ShellPresetForm ShellPresetForm::prefilled(const std::optional<ShellPreset>& editing,
                                           const std::optional<AgentSession>& saveFromSession)
{
    ShellPresetForm form;
    // Editing wins when both sources are given.
    if (editing) {
        form.name = editing->name;
        form.directory = editing->directory;
        form.command = editing->command.value_or(QString());
        form.shell = editing->shell;
    } else if (saveFromSession) {
        // A session without a shell type gives zsh here, but no name is made from that fallback:
        // without a custom name the name stays empty.
        form.shell = saveFromSession->shellType.value_or(ShellType::Zsh);
        form.directory = saveFromSession->workingDirectory;
        if (saveFromSession->customName)
            form.name = *saveFromSession->customName;
        else if (saveFromSession->shellType)
            form.name = shellName(*saveFromSession->shellType);
    }
    return form;
}

QString ShellPresetForm::shellName(ShellType shell)
{
    return shell == ShellType::Bash ? QStringLiteral("bash") : QStringLiteral("zsh");
}

bool ShellPresetForm::canSave() const
{
    return !FormText::withoutSurroundingSpacesAndTabs(name).isEmpty();
}

ShellPreset ShellPresetForm::preset(const QUuid& id) const
{
    ShellPreset preset;
    preset.id = id;
    preset.name = FormText::withoutSurroundingSpacesAndTabs(name);
    preset.directory = directory;
    const QString trimmedCommand = FormText::withoutSurroundingSpacesAndTabs(command);
    // A command of spaces alone leaves the optional unset, and prefilled turns that back into an
    // empty field.
    if (!trimmedCommand.isEmpty())
        preset.command = trimmedCommand;
    preset.shell = shell;
    return preset;
}
