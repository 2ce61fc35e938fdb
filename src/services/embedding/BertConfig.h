#pragma once

#include "Result.h"

#include <QString>

#include <variant>

// The sizes of a BERT encoder, from the `config.json` beside its weights.
struct BertConfig {
    int hiddenSize = 0;
    int layerCount = 0;
    int headCount = 0;
    int intermediateSize = 0;
    int maxPositions = 0;
    int typeVocabularySize = 0;
    int vocabularySize = 0;
    float layerNormEpsilon = 1e-12f;

    // The configuration in the file; else why it cannot be used.
    static Result<BertConfig> read(const QString& path);
};
