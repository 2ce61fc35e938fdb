#pragma once

#include "MemoryEmbedder.h"
#include "embedding/EmbeddingService.h"

// The memory databases' vectors from the embedding model on this machine: stored memories as
// passages, search texts as queries.
class OnDeviceMemoryEmbedder : public MemoryEmbedder {
public:
    bool isModelAvailable() const override;
    std::variant<QVector<float>, QString> embed(const QString& text) override;
    std::variant<QVector<float>, QString> embedQuery(const QString& text) override;

private:
    EmbeddingService m_service;
};
