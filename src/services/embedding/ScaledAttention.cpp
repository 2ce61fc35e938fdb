/*
 * Computes each head's attention in blocks of rows, with the heads shared out among threads. For
 * one head it lays keys and values out as panels, multiplies a block of queries by the keys, turns
 * the scores into weights with softmax, and multiplies those by the values. Heads write to
 * separate columns of `context`, so the threads need no lock. `context` must already have its full
 * size, since results are copied straight into its storage.
 */
#include "ScaledAttention.h"

#include "ParallelRanges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ScaledAttention {

void apply(const Matrix& queryKeyValue, int heads, Matrix& context, PanelKernels::Instructions instructions)
{
    using PanelKernels::kWidth;
    const int rows = int(queryKeyValue.rows());
    const int hidden = int(queryKeyValue.cols() / 3);
    if (rows == 0 || heads <= 0 || hidden == 0)
        return;
    const int headSize = hidden / heads;
    const size_t stride = size_t(queryKeyValue.cols());
    const PanelKernels::Level level = PanelKernels::levelFor(instructions);
    const PanelKernels::BlockShape shape = PanelKernels::blockShape(level);
    // Rounded up to whole panels: if kWidth were 16, 20 rows would take 2 panels and a score row
    // 32 floats.
    const int keyPanels = (rows + kWidth - 1) / kWidth;
    const int valuePanels = (headSize + kWidth - 1) / kWidth;
    const size_t scoreStride = size_t(keyPanels) * kWidth;
    const size_t keyPanelSize = size_t(headSize) * kWidth;
    const size_t valuePanelSize = size_t(rows) * kWidth;
    // Rows are spread evenly over the blocks: 10 rows in blocks of at most 4 make 3 blocks of 3, 3
    // and 4.
    const int rowBlocks = (rows + shape.rows - 1) / shape.rows;
    // The scale is taken into the keys as they are laid out.
    const float scale = 1.0f / std::sqrt(float(headSize));

    ParallelRanges::run(heads, [&](int firstHead, int endHead) {
        // Kept by each thread from one call to the next; the panels' padding stays zero throughout.
        thread_local PanelKernels::AlignedFloats keys, values, scores;
        // Cleared once for all heads of the range, since each head fills the same slots and leaves
        // the padding alone.
        keys.assign(size_t(keyPanels) * keyPanelSize, 0.0f);
        values.assign(size_t(valuePanels) * valuePanelSize, 0.0f);
        scores.resize(size_t(shape.rows) * scoreStride);
        // Relies on the block shape staying within kMaxRows and kMaxPanels.
        alignas(64) float sums[PanelKernels::kMaxRows * PanelKernels::kMaxPanels * kWidth];
        for (int head = firstHead; head < endHead; ++head) {
            const float* queries = queryKeyValue.data() + size_t(head) * size_t(headSize);
            for (int row = 0; row < rows; ++row) {
                const float* key = queries + size_t(row) * stride + size_t(hidden);
                // Keys are transposed, kWidth rows side by side: with a kWidth of 16, feature 2 of
                // row 17 lies in panel 1 at 2 * 16 + 1 = 33.
                float* to = keys.data() + size_t(row / kWidth) * keyPanelSize + size_t(row % kWidth);
                for (int index = 0; index < headSize; ++index)
                    to[size_t(index) * kWidth] = key[index] * scale;
                const float* value = key + size_t(hidden);
                for (int feature = 0; feature < headSize; ++feature)
                    values[size_t(feature / kWidth) * valuePanelSize + size_t(row) * kWidth + size_t(feature % kWidth)] =
                        value[feature];
            }
            for (int block = 0; block < rowBlocks; ++block) {
                const int first = int(std::int64_t(rows) * block / rowBlocks);
                const int blockRows = int(std::int64_t(rows) * (block + 1) / rowBlocks) - first;
                for (int panel = 0; panel < keyPanels; panel += shape.panels) {
                    const int count = std::min(shape.panels, keyPanels - panel);
                    PanelKernels::blockSums(level, blockRows, count, queries + size_t(first) * stride, stride, headSize,
                                            keys.data() + size_t(panel) * keyPanelSize, keyPanelSize, nullptr,
                                            scores.data() + size_t(panel) * kWidth, scoreStride);
                }
                // Softmax covers the first `rows` scores, so the padding columns get no weight.
                for (int row = 0; row < blockRows; ++row)
                    PanelKernels::softmax(level, scores.data() + size_t(row) * scoreStride, rows);
                for (int panel = 0; panel < valuePanels; panel += shape.panels) {
                    const int count = std::min(shape.panels, valuePanels - panel);
                    // The last panel may be part padding; copying it whole would run into the next
                    // head's columns. A head size of 20 with a kWidth of 16 leaves 4.
                    const int width = std::min(count * kWidth, headSize - panel * kWidth);
                    PanelKernels::blockSums(level, blockRows, count, scores.data(), scoreStride, rows,
                                            values.data() + size_t(panel) * valuePanelSize, valuePanelSize, nullptr, sums,
                                            size_t(count) * kWidth);
                    for (int row = 0; row < blockRows; ++row) {
                        const float* from = sums + size_t(row) * size_t(count) * kWidth;
                        std::copy(from, from + width,
                                  context.data() + size_t(first + row) * size_t(hidden) + size_t(head) * size_t(headSize)
                                      + size_t(panel) * kWidth);
                    }
                }
            }
        }
    });
}

}  // namespace ScaledAttention
