#pragma once

#include <QString>

// The state of the selected project's repository as git reported it. It is only stored and read.
struct GitStatus {
    // The current branch's short name; "HEAD" when HEAD is detached.
    QString currentBranch;
    // Git's short status lists at least one entry: staged, unstaged or untracked.
    bool hasUncommittedChanges = false;
    // Commits the upstream lacks, and commits of the upstream the branch lacks; 0 without an upstream.
    qint64 ahead = 0;
    qint64 behind = 0;
    // currentBranch is exactly "HEAD".
    bool isDetachedHead = false;
};
