#pragma once

#include "MemoryEmbedder.h"
#include "embedding/EmbeddingService.h"

#include <memory>

class NoticeChannel;

// The memory databases' vectors from the embedding model on this machine: stored memories as
// passages, search texts as queries.
class OnDeviceMemoryEmbedder : public MemoryEmbedder {
public:
    // Set once at start, before any vector is asked for: told when the model's files are there but
    // refused, for the user.
    std::shared_ptr<NoticeChannel> notices;

    bool isModelAvailable() const override;
    Result<QVector<float>> embed(const QString& text) override;
    Result<QVector<float>> embedQuery(const QString& text) override;

private:
    Result<QVector<float>> toMemoryVector(const EmbeddingService::Result& result) const;

    EmbeddingService m_service;
};
