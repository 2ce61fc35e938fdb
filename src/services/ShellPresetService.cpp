#include "ShellPresetService.h"

#include "PresetListFile.h"

#include <QDir>

namespace {

PresetListFile presetFile()
{
    return PresetListFile(ShellPresetService::filePath(), Logger(QStringLiteral("ShellPresetService")));
}

}  // namespace

QString ShellPresetService::filePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/quillmere/shell-presets.json");
}

QList<ShellPreset> ShellPresetService::loadPresets() const
{
    return presetFile().load<ShellPreset>();
}

void ShellPresetService::savePresets(const QList<ShellPreset>& presets) const
{
    presetFile().save(presets);
}
