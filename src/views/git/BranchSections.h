#pragma once

#include "GitBranch.h"

#include <QList>
#include <QString>

// The branch selector's two lists for a search text: the local branches whose name holds the text,
// and the remote ones that have no local branch of the same name listed, each in the order given.
struct BranchSections {
    QList<GitBranch> local;
    QList<GitBranch> remote;

    // The search ignores blanks at its ends and letter case, and looks at the name only.
    static BranchSections build(const QList<GitBranch>& branches, const QString& search);
};
