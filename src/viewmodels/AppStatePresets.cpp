#include "AppState.h"

#include "AgentProcessManager.h"
#include "CatalogList.h"
#include "SessionPresetService.h"

#include <algorithm>

namespace {

int indexOfPreset(const QList<SessionPreset>& presets, const QUuid& id)
{
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&id](const SessionPreset& preset) { return preset.id == id; });
    return found == presets.end() ? -1 : int(found - presets.begin());
}

}  // namespace

void AppState::startSessionPreset(const SessionPreset& preset)
{
    const std::optional<QString> presetDirectory =
        preset.directory.isEmpty() ? std::nullopt : std::optional<QString>(preset.directory);
    // A command line of its own (even an empty one) replaces every tool setting of the preset.
    if (preset.rawCommand) {
        startManualSession(preset.name, *preset.rawCommand, presetDirectory);
        return;
    }
    const std::optional<QString> folder = sessionDirectory(presetDirectory);
    openLaunchedSession(m_processManager->startStandalone(preset.model, preset.permissionMode, folder,
                                                          preset.systemPrompt, preset.customFlags, preset.provider),
                        preset.name, folder, preset.provider);
}

void AppState::saveSessionPreset(const SessionPreset& preset)
{
    QList<SessionPreset> presets = m_sessionPresets;
    const int index = indexOfPreset(presets, preset.id);
    if (index < 0)
        presets.append(preset);
    else
        presets[index] = preset;
    setSessionPresets(presets);
    SessionPresetService().savePresets(m_sessionPresets);
}

void AppState::deleteSessionPreset(const SessionPreset& preset)
{
    QList<SessionPreset> presets = m_sessionPresets;
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&preset](const SessionPreset& candidate) { return candidate.id == preset.id; }),
                  presets.end());
    setSessionPresets(presets);
    SessionPresetService().savePresets(m_sessionPresets);
}

void AppState::moveSessionPreset(const QUuid& fromId, const QUuid& toId)
{
    QList<SessionPreset> presets = m_sessionPresets;
    if (!CatalogList::moveBefore(presets, fromId, toId))
        return;
    setSessionPresets(presets);
    SessionPresetService().savePresets(m_sessionPresets);
}
