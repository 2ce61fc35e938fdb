#include "HybridRanking.h"

#include <QHash>

#include <algorithm>

namespace {

struct Entry {
    double fullTextPart = 0;
    double vectorPart = 0;
    MemorySearchResult record;
};

double bestScore(const QList<MemorySearchResult>& results)
{
    double best = results.first().score;
    for (const MemorySearchResult& result : results)
        best = std::max(best, result.score);
    return best;
}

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

}  // namespace

QList<MemorySearchResult> HybridRanking::blend(const QList<MemorySearchResult>& fullText,
                                               const QList<MemorySearchResult>& vector, double alpha, int limit)
{
    if (vector.isEmpty())
        return fullText.mid(0, limit);
    if (fullText.isEmpty())
        return vector.mid(0, limit);

    const double fullTextBest = bestScore(fullText);
    const double vectorBest = bestScore(vector);
    // The list keeps first-seen order, which settles ties; the hash only finds an id's entry.
    QList<Entry> entries;
    QHash<QString, int> entryOfId;
    for (const MemorySearchResult& result : fullText) {
        entryOfId.insert(result.id, entries.size());
        entries.append(Entry{scaled(result.score, fullTextBest), 0, result});
    }
    for (const MemorySearchResult& result : vector) {
        const auto found = entryOfId.constFind(result.id);
        if (found != entryOfId.constEnd()) {
            entries[*found].vectorPart = scaled(result.score, vectorBest);
            continue;
        }
        entryOfId.insert(result.id, entries.size());
        entries.append(Entry{0, scaled(result.score, vectorBest), result});
    }

    for (Entry& entry : entries) {
        entry.record.score = alpha * entry.fullTextPart + (1 - alpha) * entry.vectorPart;
        entry.record.matchLayer = layerOf(entry);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& left, const Entry& right) { return left.record.score > right.record.score; });

    QList<MemorySearchResult> blended;
    for (int index = 0; index < entries.size() && index < limit; ++index)
        blended.append(entries[index].record);
    return blended;
}
