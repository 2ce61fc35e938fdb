#pragma once

#include "PanelKernels.h"

#include <Eigen/Core>

// Multi-head scaled dot-product attention over the queries, keys and values of every row held side by
// side, as the stacked product makes them: each head's context is softmax(Q K^T / sqrt(head size)) V.
// Each head's keys and values are laid out as panels for the block products first.
namespace ScaledAttention {

using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// `queryKeyValue` is [rows, 3 * hidden] (queries, then keys, then values); `context` is [rows, hidden].
// `hidden` is a multiple of `heads`.
void apply(const Matrix& queryKeyValue, int heads, Matrix& context,
           PanelKernels::Instructions instructions = PanelKernels::Instructions::Best);

}  // namespace ScaledAttention
