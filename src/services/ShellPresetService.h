#pragma once

#include "ShellPreset.h"

#include <QList>
#include <QString>

#include <optional>

// The shell-preset file `~/.claude/quillmere/shell-presets.json`. Holds no state.
class ShellPresetService {
public:
    static QString filePath();

    // The presets of the file; an empty list when it is missing (silently) or cannot be read or decoded
    // (with a console line). One bad preset fails the whole file.
    QList<ShellPreset> loadPresets() const;
    // The presets of the file; nothing, silently, when it is missing or cannot be read or decoded.
    std::optional<QList<ShellPreset>> readPresets() const;
    // Replaces the file atomically, creating its folder; a failure is printed, not reported. A file
    // that cannot be read or no longer decodes is first kept aside as "shell-presets.json.bad".
    void savePresets(const QList<ShellPreset>& presets) const;
};
