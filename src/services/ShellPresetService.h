#pragma once

#include "LoadedPresets.h"
#include "Result.h"
#include "ShellPreset.h"

#include <QList>
#include <QString>

#include <optional>

// The shell-preset file `~/.claude/quillmere/shell-presets.json`. Holds no state.
class ShellPresetService {
public:
    static QString filePath();

    // The presets of the file, without those that do not decode, and a notice for the user when some
    // were left out; none when it is missing (silently). A file that cannot be read or decoded prints a
    // console line and fails with the user's message.
    Result<LoadedPresets<ShellPreset>> loadPresets() const;
    // The presets of the file; nothing, silently, when it is missing or cannot be read or decoded.
    std::optional<QList<ShellPreset>> readPresets() const;
    // Replaces the file atomically, creating its folder; a failure is printed and its message for the
    // user returned. A file that cannot be read or does not wholly decode is first kept aside as "shell-presets.json.bad".
    Result<void> savePresets(const QList<ShellPreset>& presets) const;
    // Writes an empty list where no file is, so that there is a file to watch; a file there is left as
    // it is. Any thread.
    Result<void> createFileIfMissing() const;
};
