#pragma once

#include "MemorySearchResult.h"

#include <QList>

namespace HybridRanking {

// Blends a full-text list and a vector list (each best first): each list's scores are scaled by its
// own best score, a memory's score is alpha × its full-text part + (1 − alpha) × its vector part, and
// a memory in both lists appears once with its full-text record. Equal scores keep the full-text order,
// then the vector order. With either list empty, the other's first `limit` entries come back unchanged.
QList<MemorySearchResult> blend(const QList<MemorySearchResult>& fullText, const QList<MemorySearchResult>& vector,
                                double alpha, int limit);

}  // namespace HybridRanking
