/*
 * Checks the packed matrix product against a plain double-precision one, over a table of shapes
 * and for each instruction choice. Random weights and biases are stacked into one packed layer,
 * which is applied to the same input with three finishes: stored, passed through GELU, or added to
 * what the output holds. The reference is computed once per shape, and the expected value of each
 * finish is derived from it.
 */
#include "embedding/PackedLinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Matrix = PackedLinear::Matrix;
using Vector = PackedLinear::Vector;

Matrix randomMatrix(std::mt19937& random, Eigen::Index rows, Eigen::Index columns)
{
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Matrix matrix(rows, columns);
    for (Eigen::Index index = 0; index < matrix.size(); ++index)
        matrix.data()[index] = uniform(random);
    return matrix;
}

// The product in double precision, straight from the unpacked weights.
Eigen::MatrixXd reference(const Matrix& input, const std::vector<Matrix>& weights, const std::vector<Vector>& biases)
{
    // Starting with zero columns lets the first part be joined like the others.
    Eigen::MatrixXd output(input.rows(), 0);
    for (size_t part = 0; part < weights.size(); ++part) {
        // A row of input is one sample and a row of weights is one output, so the weights are
        // transposed: 13x19 times 19x32 gives 13x32.
        Eigen::MatrixXd piece = input.cast<double>() * weights[part].cast<double>().transpose();
        piece.rowwise() += biases[part].cast<double>();
        Eigen::MatrixXd joined(input.rows(), output.cols() + piece.cols());
        joined << output, piece;
        output = joined;
    }
    return output;
}

// The exact form with erf, not the tanh approximation: 0 gives 0 and 1 gives about 0.8413.
double gelu(double value)
{
    return 0.5 * value * (1.0 + std::erf(value / std::sqrt(2.0)));
}

// One case: `outputs` holds the output count of each stacked layer, so {32, 8, 9} makes 49 output
// columns from one input.
struct Shape {
    int rows;
    std::vector<int> outputs;
    int inputs;
};

// Sizes around the panel width and the rows a kernel pass takes, stacked layers that share a panel,
// a single row and column, and enough rows and panels for several blocks of the widest kernels (with
// an odd panel over).
const Shape kShapes[] = {
    {1, {1}, 1},   {5, {16}, 7},  {6, {17}, 33}, {7, {15, 2}, 40}, {13, {32, 8, 9}, 19}, {16, {48}, 64},
    {25, {80}, 3}, {12, {31}, 5}, {29, {47, 1}, 21},
};

class PackedLinearTest : public ::testing::TestWithParam<PackedLinear::Instructions> {};

TEST_P(PackedLinearTest, GivesTheProductPlusBiasFinishedEachWay)
{
    std::mt19937 random(3);
    for (const Shape& shape : kShapes) {
        std::vector<Matrix> weights;
        std::vector<Vector> biases;
        for (int outputs : shape.outputs) {
            weights.push_back(randomMatrix(random, outputs, shape.inputs));
            biases.push_back(randomMatrix(random, 1, outputs).row(0));
        }
        // Pointers are taken only once both vectors are full, since growth in the loop above would
        // move the elements.
        std::vector<const Matrix*> weightParts;
        std::vector<const Vector*> biasParts;
        for (size_t part = 0; part < weights.size(); ++part) {
            weightParts.push_back(&weights[part]);
            biasParts.push_back(&biases[part]);
        }
        const PackedLinear linear = PackedLinear::stacked(weightParts, biasParts);
        const Matrix input = randomMatrix(random, shape.rows, shape.inputs);
        const Eigen::MatrixXd expected = reference(input, weights, biases);
        ASSERT_EQ(linear.outputs(), expected.cols());
        ASSERT_EQ(linear.inputs(), shape.inputs);

        // Its coefficients start out unset, so the finish has to write each one.
        Matrix stored(shape.rows, linear.outputs());
        linear.apply(input, stored, PackedLinear::Finish::Store, GetParam());
        Matrix activated(shape.rows, linear.outputs());
        linear.apply(input, activated, PackedLinear::Finish::Gelu, GetParam());
        // Kept apart from `added`, which the call overwrites, so that the sum can be checked.
        const Matrix start = randomMatrix(random, shape.rows, linear.outputs());
        Matrix added = start;
        linear.apply(input, added, PackedLinear::Finish::AddToOutput, GetParam());

        // Rounding error grows with the number of products summed: 64 inputs allow 6.4e-4, one
        // allows 1e-5.
        const double tolerance = 1e-5 * shape.inputs;
        for (Eigen::Index row = 0; row < expected.rows(); ++row) {
            for (Eigen::Index column = 0; column < expected.cols(); ++column) {
                const double value = expected(row, column);
                SCOPED_TRACE(::testing::Message() << shape.rows << "x" << shape.inputs << " -> " << expected.cols() << " at "
                                                  << row << "," << column);
                EXPECT_NEAR(stored(row, column), value, tolerance);
                EXPECT_NEAR(activated(row, column), gelu(value), tolerance);
                EXPECT_NEAR(added(row, column), start(row, column) + value, tolerance);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EitherInstructions, PackedLinearTest,
                         ::testing::Values(PackedLinear::Instructions::Best, PackedLinear::Instructions::Avx2,
                                           PackedLinear::Instructions::Baseline));

}  // namespace
