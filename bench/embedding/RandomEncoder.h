#pragma once

// The encoders the embedding benchmarks time: random weights from a fixed seed, so that every program
// that makes one makes the same.

#include "embedding/BertEncoder.h"

#include <random>

namespace RandomEncoder {

inline BertEncoder::Matrix randomMatrix(std::mt19937& random, Eigen::Index rows, Eigen::Index columns, float scale)
{
    std::uniform_real_distribution<float> uniform(-scale, scale);
    BertEncoder::Matrix matrix(rows, columns);
    for (Eigen::Index index = 0; index < matrix.size(); ++index)
        matrix.data()[index] = uniform(random);
    return matrix;
}

inline BertEncoder::Linear randomLinear(std::mt19937& random, int outputs, int inputs)
{
    return {randomMatrix(random, outputs, inputs, 0.05f), randomMatrix(random, 1, outputs, 0.02f).row(0)};
}

inline BertEncoder::LayerNorm randomNorm(std::mt19937& random, int size)
{
    return {(randomMatrix(random, 1, size, 0.1f).array() + 1.0f).matrix().row(0), randomMatrix(random, 1, size, 0.05f).row(0)};
}

struct Model {
    BertConfig config;
    BertEncoder::Weights weights;
};

// An encoder of hidden size 384 and 12 heads, with `layers` layers and a feed-forward of
// `intermediateSize`. The vocabulary is cut short, as its size costs only memory, not time.
inline Model model(int layers, int intermediateSize)
{
    Model made;
    BertConfig& config = made.config;
    config.hiddenSize = 384;
    config.layerCount = layers;
    config.headCount = 12;
    config.intermediateSize = intermediateSize;
    config.maxPositions = 512;
    config.typeVocabularySize = 2;
    config.vocabularySize = 1000;
    std::mt19937 random(7);
    BertEncoder::Weights& weights = made.weights;
    weights.wordEmbeddings = randomMatrix(random, config.vocabularySize, config.hiddenSize, 0.5f);
    weights.positionEmbeddings = randomMatrix(random, config.maxPositions, config.hiddenSize, 0.25f);
    weights.tokenTypeEmbeddings = randomMatrix(random, config.typeVocabularySize, config.hiddenSize, 0.25f);
    weights.embeddingNorm = randomNorm(random, config.hiddenSize);
    for (int index = 0; index < layers; ++index) {
        BertEncoder::Layer layer;
        layer.query = randomLinear(random, config.hiddenSize, config.hiddenSize);
        layer.key = randomLinear(random, config.hiddenSize, config.hiddenSize);
        layer.value = randomLinear(random, config.hiddenSize, config.hiddenSize);
        layer.attentionOutput = randomLinear(random, config.hiddenSize, config.hiddenSize);
        layer.attentionNorm = randomNorm(random, config.hiddenSize);
        layer.intermediate = randomLinear(random, intermediateSize, config.hiddenSize);
        layer.output = randomLinear(random, config.hiddenSize, intermediateSize);
        layer.outputNorm = randomNorm(random, config.hiddenSize);
        weights.layers.push_back(std::move(layer));
    }
    return made;
}

// The real model's sizes: 12 layers, feed-forward 1536.
inline Model realSize()
{
    return model(12, 1536);
}

inline BertEncoder encoder(Model made)
{
    return BertEncoder(made.config, std::move(made.weights));
}

}  // namespace RandomEncoder
