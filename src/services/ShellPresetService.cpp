/*
 * Each operation builds a fresh PresetListFile for the one preset path and forwards to it, so
 * nothing is cached between calls; the entry type ShellPreset decides how the list is decoded.
 */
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

Result<LoadedPresets<ShellPreset>> ShellPresetService::loadPresets() const
{
    return presetFile().load<ShellPreset>();
}

std::optional<QList<ShellPreset>> ShellPresetService::readPresets() const
{
    const Result<std::optional<QList<ShellPreset>>> read = presetFile().read<ShellPreset>();
    // The reason of a failed read is dropped here; loadPresets is the call that passes it on.
    return read.ok() ? read.value() : std::nullopt;
}

Result<void> ShellPresetService::createFileIfMissing() const
{
    return presetFile().createEmptyIfMissing<ShellPreset>();
}

Result<void> ShellPresetService::savePresets(const QList<ShellPreset>& presets) const
{
    return presetFile().save(presets);
}
