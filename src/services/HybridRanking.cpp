/*
 * Merges a full-text and a vector result list into one ranking by weighted score. blend() turns
 * the string ids of the records into integer keys and hands both lists to place(), which scales,
 * joins and sorts them. place() answers with positions in the input lists, not records, and
 * blend() uses these to copy the matching records and give them their new score and layer. When
 * one list is empty, both skip the blending and return the start of the other with its scores
 * unscaled.
 */
#include "HybridRanking.h"

#include <QHash>

#include <algorithm>

namespace {

using HybridRanking::Placed;
using HybridRanking::Ranked;

struct Entry {
    double fullTextPart = 0;
    double vectorPart = 0;
    bool fromFullText = false;
    int index = 0;
    double score = 0;
};

// The list must not be empty, since front() is read first; place() returns early for empty lists.
double bestScore(const std::vector<Ranked>& entries)
{
    double best = entries.front().score;
    for (const Ranked& entry : entries)
        best = std::max(best, entry.score);
    return best;
}

// Dividing by the list's best score puts both lists on a common scale: with a best of 4, a score
// of 2 becomes 0.5. A best of 0 or less gives 0 for the whole list, which also avoids dividing by
// zero.
double scaled(double score, double best)
{
    return best > 0 ? score / best : 0;
}

QString layerOf(const Entry& entry)
{
    if (entry.fullTextPart <= 0)
        return QStringLiteral("embedding");
    return entry.vectorPart > 0 ? QStringLiteral("hybrid") : QStringLiteral("fts5");
}

// Relies on the order the entries come in, as nothing is sorted here.
std::vector<Placed> unchanged(const std::vector<Ranked>& entries, bool fromFullText, int limit)
{
    std::vector<Placed> places;
    for (int index = 0; index < int(entries.size()) && index < limit; ++index)
        places.push_back(Placed{fromFullText, index, entries[size_t(index)].score,
                                fromFullText ? QStringLiteral("fts5") : QStringLiteral("embedding")});
    return places;
}

}  // namespace

// For example, with alpha 0.6, full text A 4 and B 2, and vector B 0.9 and C 0.45, the scaled
// parts are A 1 and 0, B 0.5 and 1, C 0 and 0.5. The scores are A 0.6, B 0.7 and C 0.2, so the
// order is B, A, C, with B marked as hybrid.
std::vector<Placed> HybridRanking::place(const std::vector<Ranked>& fullText, const std::vector<Ranked>& vector,
                                         double alpha, int limit)
{
    if (vector.empty())
        return unchanged(fullText, true, limit);
    if (fullText.empty())
        return unchanged(vector, false, limit);

    const double fullTextBest = bestScore(fullText);
    const double vectorBest = bestScore(vector);
    // The list keeps first-seen order, which settles ties; the hash only finds a key's entry.
    std::vector<Entry> entries;
    entries.reserve(fullText.size() + vector.size());
    QHash<qint64, int> entryOfKey;
    entryOfKey.reserve(int(entries.capacity()));
    for (int index = 0; index < int(fullText.size()); ++index) {
        entryOfKey.insert(fullText[size_t(index)].key, int(entries.size()));
        entries.push_back(Entry{scaled(fullText[size_t(index)].score, fullTextBest), 0, true, index});
    }
    for (int index = 0; index < int(vector.size()); ++index) {
        const Ranked& ranked = vector[size_t(index)];
        const auto found = entryOfKey.constFind(ranked.key);
        if (found != entryOfKey.constEnd()) {
            // The entry keeps its full-text origin and index, so a key found in both lists is
            // later taken from the full-text list.
            entries[size_t(*found)].vectorPart = scaled(ranked.score, vectorBest);
            continue;
        }
        entryOfKey.insert(ranked.key, int(entries.size()));
        entries.push_back(Entry{0, scaled(ranked.score, vectorBest), false, index});
    }

    for (Entry& entry : entries)
        entry.score = alpha * entry.fullTextPart + (1 - alpha) * entry.vectorPart;
    // The sort must be stable to keep that order: on equal scores a full-text entry stays ahead of
    // one found only by vector. The limit applies after it, so a late entry can still rise into
    // the result.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& left, const Entry& right) { return left.score > right.score; });

    std::vector<Placed> places;
    for (int index = 0; index < int(entries.size()) && index < limit; ++index) {
        const Entry& entry = entries[size_t(index)];
        places.push_back(Placed{entry.fromFullText, entry.index, entry.score, layerOf(entry)});
    }
    return places;
}

QList<MemorySearchResult> HybridRanking::blend(const QList<MemorySearchResult>& fullText,
                                               const QList<MemorySearchResult>& vector, double alpha, int limit)
{
    if (vector.isEmpty())
        return fullText.mid(0, limit);
    if (fullText.isEmpty())
        return vector.mid(0, limit);

    // Ids become keys in order of first sight, so the same id has the same key in both lists.
    QHash<QString, qint64> keyOfId;
    const auto ranked = [&](const QList<MemorySearchResult>& results) {
        std::vector<Ranked> entries;
        entries.reserve(size_t(results.size()));
        for (const MemorySearchResult& result : results) {
            // A new id gets the number of ids seen so far, a known one its old key: x, y and then
            // y, z give 0, 1 and 1, 2.
            const qint64 key = keyOfId.value(result.id, qint64(keyOfId.size()));
            keyOfId.insert(result.id, key);
            entries.push_back(Ranked{key, result.score});
        }
        return entries;
    };
    const std::vector<Ranked> fullTextRanked = ranked(fullText);
    const std::vector<Ranked> vectorRanked = ranked(vector);

    QList<MemorySearchResult> blended;
    for (const Placed& place : place(fullTextRanked, vectorRanked, alpha, limit)) {
        // The index fits the original list because ranked() makes one entry per result, in the
        // same order. The record is a copy, so the input keeps its own score and layer.
        MemorySearchResult record = (place.fromFullText ? fullText : vector).at(place.index);
        record.score = place.score;
        record.matchLayer = place.matchLayer;
        blended.append(record);
    }
    return blended;
}
