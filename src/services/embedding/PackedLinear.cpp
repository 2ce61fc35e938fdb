#include "PackedLinear.h"

#include "ParallelRanges.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kWidth = PackedLinear::kPanelWidth;

// `sums` holds rows of `sumStride` values, of which the first `width` are output features.
void finishBlock(float* sums, int sumStride, int rows, int width, float* output, int stride, PackedLinear::Finish finish,
                 PanelKernels::Level level)
{
    if (finish == PackedLinear::Finish::Gelu)
        PanelKernels::gelu(level, sums, rows * sumStride);
    for (int row = 0; row < rows; ++row) {
        const float* from = sums + row * sumStride;
        float* to = output + size_t(row) * size_t(stride);
        switch (finish) {
        case PackedLinear::Finish::Store:
        case PackedLinear::Finish::Gelu:
            std::copy(from, from + width, to);
            break;
        case PackedLinear::Finish::AddToOutput:
            for (int feature = 0; feature < width; ++feature)
                to[feature] += from[feature];
            break;
        }
    }
}

}  // namespace

PackedLinear::PackedLinear(const Matrix& weight, const Vector& bias) : PackedLinear(stacked({&weight}, {&bias})) {}

PackedLinear PackedLinear::stacked(const std::vector<const Matrix*>& weights, const std::vector<const Vector*>& biases)
{
    PackedLinear packed;
    for (const Matrix* weight : weights)
        packed.m_outputs += int(weight->rows());
    packed.m_inputs = weights.empty() ? 0 : int(weights.front()->cols());
    const int panels = (packed.m_outputs + kWidth - 1) / kWidth;
    packed.m_packed.assign(size_t(panels) * size_t(packed.m_inputs) * kWidth, 0.0f);
    packed.m_bias.assign(size_t(panels) * kWidth, 0.0f);
    int feature = 0;
    for (size_t part = 0; part < weights.size(); ++part) {
        const Matrix& weight = *weights[part];
        const Vector& bias = *biases[part];
        for (Eigen::Index row = 0; row < weight.rows(); ++row, ++feature) {
            float* panel = packed.m_packed.data() + size_t(feature / kWidth) * size_t(packed.m_inputs) * kWidth;
            for (int index = 0; index < packed.m_inputs; ++index)
                panel[size_t(index) * kWidth + size_t(feature % kWidth)] = weight(row, index);
            packed.m_bias[size_t(feature)] = bias(row);
        }
    }
    return packed;
}

void PackedLinear::apply(const Matrix& input, Matrix& output, Finish finish, Instructions instructions) const
{
    const int rows = int(input.rows());
    if (rows == 0 || m_outputs == 0)
        return;
    const PanelKernels::Level level = PanelKernels::levelFor(instructions);
    const PanelKernels::BlockShape shape = PanelKernels::blockShape(level);
    const int panels = (m_outputs + kWidth - 1) / kWidth;
    const int groups = (panels + shape.panels - 1) / shape.panels;
    // Rows shared evenly among the blocks, so that no block is left with a row or two.
    const int rowBlocks = (rows + shape.rows - 1) / shape.rows;
    const size_t panelSize = size_t(m_inputs) * kWidth;
    // Each piece of work is one block of rows against one group of panels; neighbouring pieces share
    // their panels, which stay in the core's cache.
    ParallelRanges::run(groups * rowBlocks, [&](int begin, int end) {
        alignas(64) float sums[PanelKernels::kMaxRows * PanelKernels::kMaxPanels * kWidth];
        for (int piece = begin; piece < end; ++piece) {
            const int group = piece / rowBlocks;
            const int block = piece % rowBlocks;
            const int firstPanel = group * shape.panels;
            const int count = std::min(shape.panels, panels - firstPanel);
            const int width = std::min(count * kWidth, m_outputs - firstPanel * kWidth);
            const int first = int(std::int64_t(rows) * block / rowBlocks);
            const int blockRows = int(std::int64_t(rows) * (block + 1) / rowBlocks) - first;
            PanelKernels::blockSums(level, blockRows, count, input.data() + size_t(first) * size_t(m_inputs), size_t(m_inputs),
                                    m_inputs, m_packed.data() + size_t(firstPanel) * panelSize, panelSize,
                                    m_bias.data() + size_t(firstPanel) * kWidth, sums, size_t(count * kWidth));
            finishBlock(sums, count * kWidth, blockRows, width,
                        output.data() + size_t(first) * size_t(m_outputs) + size_t(firstPanel) * kWidth, m_outputs, finish,
                        level);
        }
    });
}
