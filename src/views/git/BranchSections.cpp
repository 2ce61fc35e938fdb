/*
 * Filters the branches by name and splits them in two passes, the second dropping remote ones
 * already listed as local.
 */
#include "BranchSections.h"

#include "GitText.h"

#include <QSet>

BranchSections BranchSections::build(const QList<GitBranch>& branches, const QString& search)
{
    const QString query = GitText::trimBlanks(search).toLower();
    BranchSections sections;
    // Remote branches wait for the second pass, since a local one of the same name may come later
    // in the input. The pointers refer to `branches`, which outlives them.
    QList<const GitBranch*> remote;
    for (const GitBranch& branch : branches) {
        if (!query.isEmpty() && !branch.name.toLower().contains(query))
            continue;
        if (branch.isRemote)
            remote.append(&branch);
        else
            sections.local.append(branch);
    }
    QSet<QString> localNames;
    for (const GitBranch& branch : std::as_const(sections.local))
        localNames.insert(branch.name);
    for (const GitBranch* branch : std::as_const(remote)) {
        if (!localNames.contains(branch->name))
            sections.remote.append(*branch);
    }
    return sections;
}
