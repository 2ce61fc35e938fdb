#pragma once

#include "LoadedPresets.h"
#include "Result.h"
#include "SessionPreset.h"

#include <QList>
#include <QString>

#include <optional>

// The session-preset file `~/.claude/quillmere/session-presets.json`. Holds no state.
class SessionPresetService {
public:
    static QString filePath();

    // The presets of the file, without those that do not decode, and a notice for the user when some
    // were left out; none when it is missing (silently). A file that cannot be read or decoded prints a
    // console line and fails with the user's message.
    Result<LoadedPresets<SessionPreset>> loadPresets() const;
    // Replaces the file atomically, creating its folder; a failure is printed and its message for the
    // user returned. A file that cannot be read or does not wholly decode is first kept aside as "session-presets.json.bad".
    Result<void> savePresets(const QList<SessionPreset>& presets) const;
};
