#pragma once

#include "MemorySearchResult.h"

#include <QList>

#include <vector>

namespace HybridRanking {

// Blends a full-text list and a vector list (each best first): each list's scores are scaled by its
// own best score, a memory's score is alpha × its full-text part + (1 − alpha) × its vector part, and
// a memory in both lists appears once with its full-text record. Equal scores keep the full-text order,
// then the vector order. With either list empty, the other's first `limit` entries come back unchanged.
QList<MemorySearchResult> blend(const QList<MemorySearchResult>& fullText, const QList<MemorySearchResult>& vector,
                                double alpha, int limit);

// One entry of a list to blend: the memory, by any key that is the same in both lists, and its score.
struct Ranked {
    qint64 key;
    double score;
};

// One place of a blend: which list's entry it is (the full-text one for a memory in both lists), with
// its blended score and "fts5", "embedding" or "hybrid".
struct Placed {
    bool fromFullText;
    int index;
    double score;
    QString matchLayer;
};

// The places of blend() over keys alone, so that records are read only for the memories kept. With
// either list empty, the other's first `limit` entries with their own scores and layers.
std::vector<Placed> place(const std::vector<Ranked>& fullText, const std::vector<Ranked>& vector, double alpha,
                          int limit);

}  // namespace HybridRanking
