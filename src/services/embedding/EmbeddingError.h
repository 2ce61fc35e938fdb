#pragma once

#include "Result.h"

#include <QString>

// Why the embedding service gave no vector.
struct EmbeddingError {
    enum class Kind {
        ModelNotFound,
        TokenizerNotFound,
        NotReady,
        InvalidOutput,
        // The model's files are there but cannot be used; `detail` says why.
        ModelUnusable,
        // The tokenizer's files are missing a part or cannot be used; `detail` says why.
        TokenizerUnusable,
    };

    Kind kind = Kind::NotReady;
    QString detail;

    // The text for the user.
    QString message() const;
    // The text of the console line about a failed load: the kind's name, or the reason itself.
    QString logText() const;

    bool operator==(const EmbeddingError& other) const = default;
};

Failure failureOf(const EmbeddingError& error);
