/*
 * Loads and saves the session presets through a PresetListFile that presetFile() builds anew for
 * each call from filePath(), so a load and a save share nothing in memory here.
 */
#include "SessionPresetService.h"

#include "PresetListFile.h"

#include <QDir>

namespace {

PresetListFile presetFile()
{
    return PresetListFile(SessionPresetService::filePath(), Logger(QStringLiteral("SessionPresetService")));
}

}  // namespace

QString SessionPresetService::filePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/quillmere/session-presets.json");
}

Result<LoadedPresets<SessionPreset>> SessionPresetService::loadPresets() const
{
    return presetFile().load<SessionPreset>();
}

Result<void> SessionPresetService::savePresets(const QList<SessionPreset>& presets) const
{
    return presetFile().save(presets);
}
