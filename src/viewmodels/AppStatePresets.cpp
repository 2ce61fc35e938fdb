#include "AppState.h"

#include "AgentProcessManager.h"
#include "CatalogList.h"
#include "SessionPresetService.h"
#include "ShellPresetService.h"

#include <QFileInfo>

#include <algorithm>

namespace {

template <typename Preset>
int indexOfPreset(const QList<Preset>& presets, const QUuid& id)
{
    const auto found =
        std::find_if(presets.begin(), presets.end(), [&id](const Preset& preset) { return preset.id == id; });
    return found == presets.end() ? -1 : int(found - presets.begin());
}

// Shows the presets once they are saved; a failed save leaves the list shown as it was (as the file
// still holds it) and tells the user why.
template <typename Service, typename Preset>
void showWhenSaved(AppState& store, const QList<Preset>& presets, void (AppState::*show)(const QList<Preset>&))
{
    if (const std::optional<QString> failure = Service().savePresets(presets)) {
        store.fileNotices().tell(*failure);
        return;
    }
    (store.*show)(presets);
}

// The list with the preset in place of the first one with its id, or added at the end.
template <typename Preset>
QList<Preset> withPresetSaved(QList<Preset> presets, const Preset& preset)
{
    const int index = indexOfPreset(presets, preset.id);
    if (index < 0)
        presets.append(preset);
    else
        presets[index] = preset;
    return presets;
}

template <typename Preset>
QList<Preset> withoutPreset(QList<Preset> presets, const QUuid& id)
{
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&id](const Preset& candidate) { return candidate.id == id; }),
                  presets.end());
    return presets;
}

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
        setErrorMessage(*error);
        return;
    }
    const std::optional<QString> presetDirectory =
        preset.directory.isEmpty() ? std::nullopt : std::optional<QString>(preset.directory);
    // A command line of its own (even an empty one) replaces every tool setting of the preset.
    if (preset.rawCommand) {
        startManualSession(preset.name, *preset.rawCommand, presetDirectory);
        return;
    }
    const std::optional<QString> folder = sessionDirectory(presetDirectory);
    withLaunchPath([this, preset, folder] {
        openLaunchedSession(m_processManager->startStandalone(preset.model, preset.permissionMode, folder,
                                                              preset.systemPrompt, preset.customFlags, preset.provider),
                            preset.name, folder, preset.provider);
    });
}

void AppState::saveSessionPreset(const SessionPreset& preset)
{
    showWhenSaved<SessionPresetService>(*this, withPresetSaved(m_sessionPresets, preset), &AppState::setSessionPresets);
}

void AppState::deleteSessionPreset(const SessionPreset& preset)
{
    showWhenSaved<SessionPresetService>(*this, withoutPreset(m_sessionPresets, preset.id), &AppState::setSessionPresets);
}

void AppState::moveSessionPreset(const QUuid& fromId, const QUuid& toId)
{
    QList<SessionPreset> presets = m_sessionPresets;
    if (!CatalogList::moveBefore(presets, fromId, toId))
        return;
    showWhenSaved<SessionPresetService>(*this, presets, &AppState::setSessionPresets);
}

void AppState::startPresetSession(const ShellPreset& preset)
{
    if (const std::optional<QString> error = missingFolderError(preset.name, preset.directory)) {
        setErrorMessage(*error);
        return;
    }
    // A copy: the preset may be an element of the list that the move below rearranges.
    const ShellPreset started = preset;
    markShellPresetUsed(started);
    const std::optional<QString> folder =
        started.directory.isEmpty() ? std::nullopt : std::optional<QString>(started.directory);
    startShellSession(started.shell, folder, started.command, started.name);
}

void AppState::markShellPresetUsed(const ShellPreset& preset)
{
    const int index = indexOfPreset(m_shellPresets, preset.id);
    if (index <= 0)
        return;
    QList<ShellPreset> presets = m_shellPresets;
    presets.move(index, 0);
    showWhenSaved<ShellPresetService>(*this, presets, &AppState::setShellPresets);
}

void AppState::saveShellPreset(const ShellPreset& preset)
{
    showWhenSaved<ShellPresetService>(*this, withPresetSaved(m_shellPresets, preset), &AppState::setShellPresets);
}

void AppState::deleteShellPreset(const ShellPreset& preset)
{
    showWhenSaved<ShellPresetService>(*this, withoutPreset(m_shellPresets, preset.id), &AppState::setShellPresets);
}

void AppState::moveShellPreset(const QUuid& fromId, const QUuid& toId)
{
    QList<ShellPreset> presets = m_shellPresets;
    if (!CatalogList::moveBefore(presets, fromId, toId))
        return;
    showWhenSaved<ShellPresetService>(*this, presets, &AppState::setShellPresets);
}
