/*
 * Sums up the stored path and the lookup's state as one status.
 */
#include "ClaudePathStatus.h"

#include "CLIPathResolver.h"

ClaudePathStatus claudePathStatus(const QString& storedPath, bool lookupFinished,
                                  const std::optional<QString>& detectedPath)
{
    // A stored path decides alone: one that isn't executable gives NotExecutable even when
    // detectedPath holds a value.
    if (!storedPath.isEmpty())
        return CLIPathResolver::isExecutableFile(storedPath) ? ClaudePathStatus::ValidExecutable
                                                              : ClaudePathStatus::NotExecutable;
    if (detectedPath)
        return ClaudePathStatus::AutoDetected;
    return lookupFinished ? ClaudePathStatus::NotFound : ClaudePathStatus::Detecting;
}
