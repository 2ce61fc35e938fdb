/*
 * Checks the comparison of two listings of file nodes, which gives the runs of rows removed and
 * inserted, or no value when the kept nodes changed order. Listings are spelled as strings, one
 * letter per node, and both listings of a case draw on one map, so a letter found in both is the
 * very same node object.
 */
#include "FileListingChange.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using Runs = QList<FileListingChange::Run>;

// Nodes named by the letters of `names`, each letter one node wherever it appears.
QList<std::shared_ptr<FileNode>> listing(const QString& names, QHash<QChar, std::shared_ptr<FileNode>>& made)
{
    QList<std::shared_ptr<FileNode>> nodes;
    for (const QChar name : names) {
        if (!made.contains(name))
            made.insert(name, std::make_shared<FileNode>(QString(name), QUrl::fromLocalFile(QStringLiteral("/p/") + name), false));
        nodes.append(made.value(name));
    }
    return nodes;
}

}  // namespace

TEST(FileListingChangeTest, RunsOfRowsGoneAndComeOrNoneWhenTheKeptNodesChangedOrder)
{
    struct Case {
        const char* before;
        const char* after;
        bool told;
        Runs removed;
        Runs inserted;
    };
    // A run is a first row and a count. Removed runs use rows of the old listing, inserted runs
    // rows of the new one. From abcdef to acdxyf, b leaves old row 1 and e old row 4, giving {1,
    // 1} and {4, 1}; x and y arrive at new row 3, giving {3, 2}.
    const QList<Case> cases {
        {"abc", "abc", true, Runs {}, Runs {}},
        {"abc", "abxc", true, Runs {}, Runs {{2, 1}}},
        {"abcdef", "acdxyf", true, Runs {{1, 1}, {4, 1}}, Runs {{3, 2}}},
        {"ab", "", true, Runs {{0, 2}}, Runs {}},
        {"abc", "cab", false, Runs {}, Runs {}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so nodes are shared within a case but not between cases.
        QHash<QChar, std::shared_ptr<FileNode>> made;
        const auto before = listing(QString::fromLatin1(c.before), made);
        const auto after = listing(QString::fromLatin1(c.after), made);
        const std::optional<FileListingChange> change = FileListingChange::between(before, after);
        ASSERT_EQ(change.has_value(), c.told) << c.before << " -> " << c.after;
        if (!change)
            continue;
        EXPECT_EQ(change->removed, c.removed) << c.before << " -> " << c.after;
        EXPECT_EQ(change->inserted, c.inserted) << c.before << " -> " << c.after;
        EXPECT_EQ(change->rowsBefore, before.size());
        EXPECT_EQ(change->rowsAfter, after.size());
    }
}
