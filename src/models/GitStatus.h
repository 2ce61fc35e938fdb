#pragma once

#include <QString>

// The state of the selected project's repository as git reported it. It is only stored and read.
struct GitStatus {
    // The current branch's short name; "HEAD" when HEAD is detached.
    QString currentBranch;
};
