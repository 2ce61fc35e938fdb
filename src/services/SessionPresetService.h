#pragma once

#include "Result.h"
#include "SessionPreset.h"

#include <QList>
#include <QString>

#include <optional>

// The session-preset file `~/.claude/quillmere/session-presets.json`. Holds no state.
class SessionPresetService {
public:
    static QString filePath();

    // The presets of the file, without those that do not decode; an empty list when it is missing
    // (silently) or cannot be read or decoded (with a console line). `problem` (when given) tells the
    // user about a file not read or read in part, else stays empty.
    QList<SessionPreset> loadPresets(QString* problem = nullptr) const;
    // Replaces the file atomically, creating its folder; a failure is printed and its message for the
    // user returned. A file that cannot be read or does not wholly decode is first kept aside as "session-presets.json.bad".
    Result<void> savePresets(const QList<SessionPreset>& presets) const;
};
