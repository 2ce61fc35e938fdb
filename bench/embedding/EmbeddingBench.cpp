// Sentences per second of the sentence encoder: the tiny two-layer test model, and an encoder with the
// real model's sizes (12 layers, hidden 384, 12 heads, feed-forward 1536) over random weights. The
// vocabulary is cut short, as its size costs only memory, not time. Texts of 16 tokens (a short
// memory) and of the full 128.

#include "embedding/BertEncoder.h"
#include "embedding/EmbeddingInput.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <random>

namespace {

BertEncoder::Matrix randomMatrix(std::mt19937& random, Eigen::Index rows, Eigen::Index columns, float scale)
{
    std::uniform_real_distribution<float> uniform(-scale, scale);
    BertEncoder::Matrix matrix(rows, columns);
    for (Eigen::Index index = 0; index < matrix.size(); ++index)
        matrix.data()[index] = uniform(random);
    return matrix;
}

BertEncoder::Linear randomLinear(std::mt19937& random, int outputs, int inputs)
{
    return {randomMatrix(random, outputs, inputs, 0.05f), randomMatrix(random, 1, outputs, 0.02f).row(0)};
}

BertEncoder::LayerNorm randomNorm(std::mt19937& random, int size)
{
    return {(randomMatrix(random, 1, size, 0.1f).array() + 1.0f).matrix().row(0), randomMatrix(random, 1, size, 0.05f).row(0)};
}

BertEncoder randomEncoder(int layers, int intermediateSize)
{
    BertConfig config;
    config.hiddenSize = 384;
    config.layerCount = layers;
    config.headCount = 12;
    config.intermediateSize = intermediateSize;
    config.maxPositions = 512;
    config.typeVocabularySize = 2;
    config.vocabularySize = 1000;
    std::mt19937 random(7);
    BertEncoder::Weights weights;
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
    return BertEncoder(config, std::move(weights));
}

void encodeSentences(benchmark::State& state, const BertEncoder& encoder)
{
    std::vector<std::int32_t> ids(size_t(state.range(0)));
    std::iota(ids.begin(), ids.end(), 5);
    const EmbeddingInput input = EmbeddingInput::fromTokenIds(ids);
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.encode(input.inputIds, input.attentionMask));
    state.SetItemsProcessed(state.iterations());
}

void BM_TinyEncoder(benchmark::State& state)
{
    static const BertEncoder encoder = randomEncoder(2, 128);
    encodeSentences(state, encoder);
}
BENCHMARK(BM_TinyEncoder)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RealSizeEncoder(benchmark::State& state)
{
    static const BertEncoder encoder = randomEncoder(12, 1536);
    encodeSentences(state, encoder);
}
BENCHMARK(BM_RealSizeEncoder)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
