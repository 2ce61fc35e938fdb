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

std::optional<QList<ShellPreset>> ShellPresetService::readPresets() const
{
    QString error;
    return presetFile().read<ShellPreset>(&error);
}

void ShellPresetService::savePresets(const QList<ShellPreset>& presets) const
{
    presetFile().save(presets);
}
