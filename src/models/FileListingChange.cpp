/*
 * Compares two listings of a folder by node pointer. Each listing is filtered against the set of
 * the other's nodes, which yields the removed or inserted runs and the shared nodes in row order.
 * The two shared sequences must agree for the runs to describe the change.
 */
#include "FileListingChange.h"

#include <unordered_set>
#include <vector>

namespace {

using Runs = QList<FileListingChange::Run>;

// The runs of rows whose nodes `others` lacks, and the nodes it holds too, in order.
Runs runsMissingFrom(const FileListingChange::Nodes& nodes, const std::unordered_set<const FileNode*>& others,
                     std::vector<const FileNode*>& shared)
{
    Runs runs;
    shared.reserve(size_t(nodes.size()));
    for (int row = 0; row < nodes.size(); ++row) {
        const FileNode* node = nodes.at(row).get();
        if (others.count(node)) {
            shared.push_back(node);
            continue;
        }
        // Extends the last run when it ends right before this row: missing rows 2, 3 and 5 give
        // the runs {2, 2} and {5, 1}.
        if (!runs.isEmpty() && runs.last().first + runs.last().count == row)
            ++runs.last().count;
        else
            runs.append({row, 1});
    }
    return runs;
}

std::unordered_set<const FileNode*> identities(const FileListingChange::Nodes& nodes)
{
    std::unordered_set<const FileNode*> set;
    set.reserve(size_t(nodes.size()));
    for (const auto& node : nodes)
        set.insert(node.get());
    return set;
}

}  // namespace

int FileListingChange::size() const
{
    int rows = 0;
    for (const Run& run : removed)
        rows += run.count;
    for (const Run& run : inserted)
        rows += run.count;
    return rows;
}

std::optional<FileListingChange> FileListingChange::between(const Nodes& before, const Nodes& after)
{
    FileListingChange change;
    change.rowsBefore = int(before.size());
    change.rowsAfter = int(after.size());
    std::vector<const FileNode*> keptBefore;
    std::vector<const FileNode*> keptAfter;
    change.removed = runsMissingFrom(before, identities(after), keptBefore);
    change.inserted = runsMissingFrom(after, identities(before), keptAfter);
    // Going from A, B to B, A leaves both run lists empty, yet the shared sequences differ, so the
    // result is none.
    if (keptBefore != keptAfter)
        return std::nullopt;
    return change;
}
