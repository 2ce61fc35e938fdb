/*
 * Checks layer normalization of a single row against a double-precision calculation, for each
 * instruction choice and for sizes from 1 to 384. The kernel works in place on a copy, and the
 * untouched row then supplies the mean and variance for the expected values.
 */
#include "embedding/PanelKernels.h"

#include <Eigen/Core>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Instructions = PanelKernels::Instructions;

Matrix randomMatrix(std::mt19937& random, Eigen::Index rows, Eigen::Index columns, float scale)
{
    std::uniform_real_distribution<float> uniform(-scale, scale);
    Matrix matrix(rows, columns);
    for (Eigen::Index index = 0; index < matrix.size(); ++index)
        matrix.data()[index] = uniform(random);
    return matrix;
}

class PanelKernelsTest : public ::testing::TestWithParam<Instructions> {};

TEST_P(PanelKernelsTest, LayerNormGivesTheNormalizedRowScaledAndShifted)
{
    std::mt19937 random(5);
    for (int size : {1, 7, 16, 33, 384}) {
        // The shift moves the mean away from zero, so a kernel that skipped the centring would
        // fail.
        const Matrix row = randomMatrix(random, 1, size, 3.0f).array() + 1.5f;
        const Matrix weight = randomMatrix(random, 1, size, 1.0f);
        const Matrix bias = randomMatrix(random, 1, size, 1.0f);
        const float epsilon = 1e-5f;
        Matrix normalized = row;
        PanelKernels::normalize(PanelKernels::levelFor(GetParam()), normalized.data(), size, weight.data(), bias.data(),
                                epsilon);
        const Eigen::RowVectorXd values = row.row(0).cast<double>();
        const Eigen::RowVectorXd centred = values.array() - values.mean();
        // The variance divides by size, not size - 1, and epsilon is added under the root. With
        // size 1 the centred value is 0, so epsilon keeps the scale finite and the result is just
        // the bias.
        const double scale = 1.0 / std::sqrt(centred.squaredNorm() / size + epsilon);
        for (int index = 0; index < size; ++index) {
            SCOPED_TRACE(::testing::Message() << size << " values at " << index);
            EXPECT_NEAR(normalized(0, index), centred(index) * scale * weight(0, index) + bias(0, index), 1e-5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachInstructions, PanelKernelsTest,
                         ::testing::Values(Instructions::Best, Instructions::Avx2, Instructions::Baseline));

}  // namespace
