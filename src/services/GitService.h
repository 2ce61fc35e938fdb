#pragma once

#include "GitStatus.h"

#include <QString>

#include <optional>

// Runs the git tool through the login shell. Every call blocks until git ends: call it off the GUI
// thread. Holds no state.
class GitService {
public:
    bool isGitRepository(const QString& folder) const;
    // None when git cannot tell the current branch.
    std::optional<GitStatus> status(const QString& folder) const;
};
