#pragma once

#include <QString>

#include <optional>

// What the settings say under the path of the `claude` executable.
enum class ClaudePathStatus {
    ValidExecutable,   // the path set is an executable file: it is what the tool lookup returns
    NotExecutable,     // a path is set but is no executable file, so the lookup ignores it
    AutoDetected,      // no path set; the lookup found the tool by itself
    NotFound,          // no path set and the lookup found nothing
    Detecting,         // no path set and the lookup has not answered yet
};

// The status for the path as stored (tested exactly as written: no trimming, no "~", no relative
// paths, as the lookup takes it) and what the last lookup found: none while it has not answered
// (`lookupFinished` false) or when it found nothing.
ClaudePathStatus claudePathStatus(const QString& storedPath, bool lookupFinished,
                                  const std::optional<QString>& detectedPath);
