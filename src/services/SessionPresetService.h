#pragma once

#include "SessionPreset.h"

#include <QList>
#include <QString>

// The session-preset file `~/.claude/quillmere/session-presets.json`. Holds no state.
class SessionPresetService {
public:
    static QString filePath();

    // The presets of the file; an empty list when it is missing (silently) or cannot be read or decoded
    // (with a console line). One bad preset fails the whole file.
    QList<SessionPreset> loadPresets() const;
    // Replaces the file atomically, creating its folder; a failure is printed, not reported. A file
    // that cannot be read or no longer decodes is first kept aside as "session-presets.json.bad".
    void savePresets(const QList<SessionPreset>& presets) const;
};
