#include "OnDeviceMemoryEmbedder.h"

namespace {

std::variant<QVector<float>, QString> toMemoryVector(const EmbeddingService::Result& result)
{
    if (const auto* error = std::get_if<EmbeddingError>(&result))
        return error->message();
    const std::vector<float>& values = std::get<std::vector<float>>(result);
    return QVector<float>(values.begin(), values.end());
}

}  // namespace

bool OnDeviceMemoryEmbedder::isModelAvailable() const
{
    return EmbeddingService::isModelAvailable();
}

std::variant<QVector<float>, QString> OnDeviceMemoryEmbedder::embed(const QString& text)
{
    return toMemoryVector(m_service.generateEmbedding(text));
}

std::variant<QVector<float>, QString> OnDeviceMemoryEmbedder::embedQuery(const QString& text)
{
    return toMemoryVector(m_service.generateQueryEmbedding(text));
}
