// Sentences per second of the sentence encoder: the tiny two-layer test model, and an encoder with the
// real model's sizes (12 layers, hidden 384, 12 heads, feed-forward 1536) over random weights. The
// vocabulary is cut short, as its size costs only memory, not time. Texts of 16 tokens (a short
// memory) and of the full 128.

#include "RandomEncoder.h"
#include "embedding/EmbeddingInput.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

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
    static const BertEncoder encoder = RandomEncoder::encoder(RandomEncoder::model(2, 128));
    encodeSentences(state, encoder);
}
BENCHMARK(BM_TinyEncoder)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RealSizeEncoder(benchmark::State& state)
{
    static const BertEncoder encoder = RandomEncoder::encoder(RandomEncoder::realSize());
    encodeSentences(state, encoder);
}
BENCHMARK(BM_RealSizeEncoder)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
