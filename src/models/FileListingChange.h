#pragma once

#include "FileNode.h"

#include <QList>

#include <memory>
#include <optional>

// How a folder's listing became its next one, by the nodes' identity: the runs of the old listing's
// rows that went and the runs of the new listing's rows that came, each in rising order. Every other
// node is in both, in the same order, so the old rows with the runs taken out and the new runs put in
// are the new listing.
struct FileListingChange {
    struct Run {
        int first = 0;
        int count = 0;

        bool operator==(const Run& other) const { return first == other.first && count == other.count; }
    };
    using Nodes = QList<std::shared_ptr<FileNode>>;

    // By row of the old listing.
    QList<Run> removed;
    // By row of the new listing.
    QList<Run> inserted;
    int rowsBefore = 0;
    int rowsAfter = 0;

    bool isEmpty() const { return removed.isEmpty() && inserted.isEmpty(); }
    // How many rows go and come.
    int size() const;

    // None when nodes in both listings stand in another order, which no removal and insertion tells.
    // Walks both listings whole, so it runs where the listing is made, off the GUI thread.
    static std::optional<FileListingChange> between(const Nodes& before, const Nodes& after);
};
