#pragma once

#include <QString>

#include <optional>

// One memory found by a search of a memory database.
struct MemorySearchResult {
    QString id;
    QString agentName;
    QString name;
    std::optional<QString> description;
    QString type;
    QString content;
    QString ownership;
    // Larger is better; what it measures depends on matchLayer.
    double score = 0;
    // "fts5" (full text: |bm25|), "embedding" (dot product of the vectors) or "hybrid" (the blend).
    QString matchLayer;

    bool operator==(const MemorySearchResult& other) const = default;
};
