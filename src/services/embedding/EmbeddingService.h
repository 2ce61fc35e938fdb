#pragma once

#include "EmbeddingError.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

class BertEncoder;
class UnigramTokenizer;

// Sentence vectors of 384 values at unit length, computed on this machine by the multilingual E5
// small encoder in the resources folder (`MultilingualE5Small/` with `config.json` and
// `model.safetensors`, `e5_tokenizer/` with `tokenizer.json` and `tokenizer_config.json`). Stored
// memories are embedded as passages, search texts as queries.
//
// Calls from any thread run one at a time. The model loads on first use; a failed load is final for
// the process, and every later call answers NotReady.
class EmbeddingService {
public:
    using Result = ::Result<std::vector<float>, EmbeddingError>;

    EmbeddingService();
    ~EmbeddingService();

    // Whether the model's weights and the tokenizer's `tokenizer.json` are installed; looked up anew
    // at each call, from any thread, without loading anything.
    static bool isModelAvailable();

    // The vector of a stored memory's text ("passage: " in front).
    Result generateEmbedding(const QString& text);
    // The vector of a search text ("query: " in front).
    Result generateQueryEmbedding(const QString& text);

private:
    Result embed(const QString& input);
    ::Result<void, EmbeddingError> ensureLoaded();
    ::Result<void, EmbeddingError> load();

    std::mutex m_mutex;
    std::unique_ptr<BertEncoder> m_model;
    std::unique_ptr<UnigramTokenizer> m_tokenizer;
    bool m_isLoaded = false;
    bool m_loadFailed = false;
};
