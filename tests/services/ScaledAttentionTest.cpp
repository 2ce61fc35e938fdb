#include "embedding/PanelKernels.h"
#include "embedding/ScaledAttention.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Matrix = ScaledAttention::Matrix;
using Instructions = PanelKernels::Instructions;

Matrix randomMatrix(std::mt19937& random, Eigen::Index rows, Eigen::Index columns, float scale)
{
    std::uniform_real_distribution<float> uniform(-scale, scale);
    Matrix matrix(rows, columns);
    for (Eigen::Index index = 0; index < matrix.size(); ++index)
        matrix.data()[index] = uniform(random);
    return matrix;
}

// Each head's softmax(Q K^T / sqrt(d)) V in double precision, straight from the definition.
Eigen::MatrixXd reference(const Matrix& queryKeyValue, int heads)
{
    const Eigen::MatrixXd all = queryKeyValue.cast<double>();
    const Eigen::Index hidden = all.cols() / 3;
    const Eigen::Index headSize = hidden / heads;
    Eigen::MatrixXd context(all.rows(), hidden);
    for (int head = 0; head < heads; ++head) {
        const Eigen::MatrixXd queries = all.middleCols(head * headSize, headSize);
        const Eigen::MatrixXd keys = all.middleCols(hidden + head * headSize, headSize);
        const Eigen::MatrixXd values = all.middleCols(2 * hidden + head * headSize, headSize);
        Eigen::MatrixXd weights = queries * keys.transpose() / std::sqrt(double(headSize));
        for (Eigen::Index row = 0; row < weights.rows(); ++row) {
            weights.row(row) = (weights.row(row).array() - weights.row(row).maxCoeff()).exp().matrix();
            weights.row(row) /= weights.row(row).sum();
        }
        context.middleCols(head * headSize, headSize) = weights * values;
    }
    return context;
}

struct Shape {
    int rows;
    int heads;
    int headSize;
};

// Rows around the panel width and the kernels' blocks of rows (one key, a key panel and a bit, several
// blocks), and head sizes below, at and between whole panels.
const Shape kShapes[] = {
    {1, 1, 4}, {5, 2, 16}, {16, 3, 8}, {17, 12, 32}, {30, 2, 20}, {37, 4, 33}, {128, 2, 32},
};

class ScaledAttentionTest : public ::testing::TestWithParam<Instructions> {};

TEST_P(ScaledAttentionTest, GivesEachHeadsWeightedValues)
{
    std::mt19937 random(11);
    for (const Shape& shape : kShapes) {
        const int hidden = shape.heads * shape.headSize;
        // Large enough scores that the softmax is far from uniform.
        const Matrix queryKeyValue = randomMatrix(random, shape.rows, 3 * hidden, 2.0f);
        Matrix context(shape.rows, hidden);
        ScaledAttention::apply(queryKeyValue, shape.heads, context, GetParam());
        const Eigen::MatrixXd expected = reference(queryKeyValue, shape.heads);
        for (Eigen::Index row = 0; row < expected.rows(); ++row) {
            for (Eigen::Index column = 0; column < expected.cols(); ++column) {
                SCOPED_TRACE(::testing::Message() << shape.rows << " rows, " << shape.heads << "x" << shape.headSize
                                                  << " at " << row << "," << column);
                EXPECT_NEAR(context(row, column), expected(row, column), 2e-6);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachInstructions, ScaledAttentionTest,
                         ::testing::Values(Instructions::Best, Instructions::Avx2, Instructions::Baseline));

}  // namespace
