#pragma once

#include "PanelKernels.h"

#include <Eigen/Core>

#include <vector>

// A linear layer whose weights are laid out once, when the model is loaded, in the order the matrix
// product reads them: panels of kPanelWidth output features, each feature's inputs interleaved, so that
// a product streams through memory and never re-packs. Blocks of panels and rows are shared out among
// the cores.
class PackedLinear {
public:
    using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    using Vector = Eigen::RowVectorXf;
    using Instructions = PanelKernels::Instructions;

    // What is done with each output value on its way out.
    enum class Finish {
        Store,       // output = product + bias
        Gelu,        // output = gelu(product + bias)
        AddToOutput  // output += product + bias
    };

    PackedLinear() = default;
    // `weight` is [outputs, inputs], as checkpoints store it.
    PackedLinear(const Matrix& weight, const Vector& bias);
    // Several layers over the same input as one: their outputs side by side, in this order.
    static PackedLinear stacked(const std::vector<const Matrix*>& weights, const std::vector<const Vector*>& biases);

    int outputs() const { return m_outputs; }
    int inputs() const { return m_inputs; }

    // input is [rows, inputs()]; output is [rows, outputs()] (for AddToOutput it holds what is added to).
    void apply(const Matrix& input, Matrix& output, Finish finish, Instructions instructions = Instructions::Best) const;

    static constexpr int kPanelWidth = PanelKernels::kWidth;

private:
    int m_outputs = 0;
    int m_inputs = 0;
    // [panel][input][kPanelWidth], the last panel padded with zeros.
    PanelKernels::AlignedFloats m_packed;
    // outputs() values padded with zeros to whole panels.
    std::vector<float> m_bias;
};
