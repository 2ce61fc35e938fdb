#pragma once

#include "Result.h"

#include <QString>
#include <QVector>

// What the memory databases need of the on-device embedding model: whether it can be used at all, the
// vector of one memory's text and that of a search text. Calls may come from any worker thread.
class MemoryEmbedder {
public:
    virtual ~MemoryEmbedder() = default;

    // False when the model or its tokenizer is missing; no vector is then asked for anywhere.
    virtual bool isModelAvailable() const = 0;
    // The vector of a stored memory's text, or why none could be made.
    virtual Result<QVector<float>> embed(const QString& text) = 0;
    // The vector of a search text, made to be compared with the stored ones.
    virtual Result<QVector<float>> embedQuery(const QString& text) = 0;
};
