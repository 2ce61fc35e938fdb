#include "OnDeviceMemoryEmbedder.h"

#include "NoticeChannel.h"

Result<QVector<float>> OnDeviceMemoryEmbedder::toMemoryVector(const EmbeddingService::Result& result) const
{
    if (!result.ok()) {
        const EmbeddingError* error = &result.reason();
        // A missing model is how a machine without one runs; files that are there but refused need the
        // user. The service gives up after the first refusal, so this is told once.
        const bool refused =
            error->kind == EmbeddingError::Kind::ModelUnusable || error->kind == EmbeddingError::Kind::TokenizerUnusable;
        if (refused && notices)
            notices->tell(error->message());
        return failureOf(*error);
    }
    const std::vector<float>& values = result.value();
    return QVector<float>(values.begin(), values.end());
}

bool OnDeviceMemoryEmbedder::isModelAvailable() const
{
    return EmbeddingService::isModelAvailable();
}

Result<QVector<float>> OnDeviceMemoryEmbedder::embed(const QString& text)
{
    return toMemoryVector(m_service.generateEmbedding(text));
}

Result<QVector<float>> OnDeviceMemoryEmbedder::embedQuery(const QString& text)
{
    return toMemoryVector(m_service.generateQueryEmbedding(text));
}
