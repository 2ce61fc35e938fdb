#include "AppState.h"

#include "AgentProcessManager.h"
#include "PresetState.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QFileInfo>

namespace {

// Set when the preset names a folder that is not there any more; starting anywhere else would run
// the session where the user did not ask for it.
std::optional<QString> missingFolderError(const QString& presetName, const QString& directory)
{
    if (directory.isEmpty() || QFileInfo(directory).isDir())
        return std::nullopt;
    return QStringLiteral("The folder \"%1\" of the preset \"%2\" does not exist. Edit the preset to choose "
                          "another folder, or create the folder again.")
        .arg(directory, presetName);
}

}  // namespace

void AppState::startSessionPreset(const SessionPreset& preset)
{
    if (const std::optional<QString> error = missingFolderError(preset.name, preset.directory)) {
        window().setErrorMessage(*error);
        return;
    }
    const std::optional<QString> presetDirectory =
        preset.directory.isEmpty() ? std::nullopt : std::optional<QString>(preset.directory);
    // A command line of its own (even an empty one) replaces every tool setting of the preset.
    if (preset.rawCommand) {
        launcher().startManualSession(preset.name, *preset.rawCommand, presetDirectory);
        return;
    }
    const std::optional<QString> folder = sessionDirectory(presetDirectory);
    withLaunchPath([this, preset, folder] {
        openLaunchedSession(m_processManager->startStandalone(preset.model, preset.permissionMode, folder,
                                                              preset.systemPrompt, preset.customFlags, preset.provider),
                            preset.name, folder, preset.provider);
    });
}

void AppState::startShellPreset(const ShellPreset& preset)
{
    if (const std::optional<QString> error = missingFolderError(preset.name, preset.directory)) {
        window().setErrorMessage(*error);
        return;
    }
    // A copy: the preset may be an element of the list that the move below rearranges.
    const ShellPreset started = preset;
    m_presets->markShellPresetUsed(started);
    const std::optional<QString> folder =
        started.directory.isEmpty() ? std::nullopt : std::optional<QString>(started.directory);
    launcher().startShellSession(started.shell, folder, started.command, started.name);
}
