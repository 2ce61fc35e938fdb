/*
 * Computes output = input · weightᵀ + bias for a batch of rows, with the weights rearranged so
 * that the sums of sixteen output features grow together. stacked() lays the features out in
 * panels of that width, padding the last with zeros. apply() shares the panels out over parallel
 * ranges; for each panel it takes the input in blocks of up to six rows, lets a kernel fill a
 * small buffer of sums, and has finishBlock() activate them and store or add them to the output.
 * Vector and plain kernels share one signature and one data layout, so the choice is made once per
 * call.
 */
#include "PackedLinear.h"

#include "ParallelRanges.h"
#include "WideInstructions.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kWidth = PackedLinear::kPanelWidth;
// Rows of the input that one pass over a panel works on: with two vectors of eight sums per row, six
// rows keep twelve sums, the panel's two weight vectors and the broadcast input in the sixteen registers.
constexpr int kRowsPerBlock = 6;

// BERT's "gelu" activation, 0.5 x (1 + erf(x / sqrt 2)), with the error function as a rational function
// of degree 13 over 8 on [-4, 4] (outside it erf is +-1 in single precision), accurate to a couple of
// units in the last place: the library's erf is far slower, and the activation is applied to every
// value of every intermediate layer.
constexpr float kErfNumerator[] = {-2.72614225801306e-10f, 2.77068142495902e-08f, -2.10102402082508e-06f,
                                   -5.69250639462346e-05f, -7.34990630326855e-04f, -2.95459980854025e-03f,
                                   -1.60960333262415e-02f};
constexpr float kErfDenominator[] = {-1.45660718464996e-05f, -2.13374055278905e-04f, -1.68282697438203e-03f,
                                     -7.37332916720468e-03f, -1.42647390514189e-02f};

// Only the argument of the error function is clamped, not the factor in front. For 10, x is cut
// from 7.07 to 4, the error function is about 1 and the result about 10; for -10 it is about 0.
void geluPlain(float* values, int count)
{
    for (int index = 0; index < count; ++index) {
        const float value = values[index];
        const float x = std::clamp(value * float(M_SQRT1_2), -4.0f, 4.0f);
        const float square = x * x;
        // Horner's scheme in x², highest power first. Seven coefficients reach x¹², and the factor
        // x in the last line makes that the odd degree 13; the denominator's five reach x⁸.
        float numerator = kErfNumerator[0];
        for (size_t term = 1; term < std::size(kErfNumerator); ++term)
            numerator = numerator * square + kErfNumerator[term];
        float denominator = kErfDenominator[0];
        for (size_t term = 1; term < std::size(kErfDenominator); ++term)
            denominator = denominator * square + kErfDenominator[term];
        values[index] = 0.5f * value * (1.0f + x * numerator / denominator);
    }
}

// `count` is a multiple of 8.
__attribute__((target("avx2,fma"))) void geluWide(float* values, int count)
{
    // The same steps as geluPlain(), eight values at a time. It may run only where AVX2 and FMA
    // exist, which apply() checks before choosing it.
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 scale = _mm256_set1_ps(float(M_SQRT1_2));
    const __m256 upper = _mm256_set1_ps(4.0f);
    const __m256 lower = _mm256_set1_ps(-4.0f);
    for (int index = 0; index < count; index += 8) {
        const __m256 value = _mm256_loadu_ps(values + index);
        const __m256 x = _mm256_max_ps(_mm256_min_ps(_mm256_mul_ps(value, scale), upper), lower);
        const __m256 square = _mm256_mul_ps(x, x);
        __m256 numerator = _mm256_set1_ps(kErfNumerator[0]);
        for (size_t term = 1; term < std::size(kErfNumerator); ++term)
            numerator = _mm256_fmadd_ps(numerator, square, _mm256_set1_ps(kErfNumerator[term]));
        __m256 denominator = _mm256_set1_ps(kErfDenominator[0]);
        for (size_t term = 1; term < std::size(kErfDenominator); ++term)
            denominator = _mm256_fmadd_ps(denominator, square, _mm256_set1_ps(kErfDenominator[term]));
        const __m256 erf = _mm256_div_ps(_mm256_mul_ps(x, numerator), denominator);
        _mm256_storeu_ps(values + index, _mm256_mul_ps(_mm256_mul_ps(half, value), _mm256_add_ps(one, erf)));
    }
}

// sums[row][feature] = bias + input row · the panel's feature, for `Rows` rows of `inputs` values.
template <int Rows>
__attribute__((target("avx2,fma"))) void panelSumsWide(const float* input, int inputs, const float* panel,
                                                       const float* bias, float* sums)
{
    // The sums stay in local vectors for the whole pass and reach memory only at the end. `Rows`
    // is a template parameter so that the row loops can be unrolled completely and these arrays
    // can live in registers.
    __m256 low[Rows];
    __m256 high[Rows];
    const __m256 biasLow = _mm256_loadu_ps(bias);
    const __m256 biasHigh = _mm256_loadu_ps(bias + 8);
#pragma GCC unroll 8
    for (int row = 0; row < Rows; ++row) {
        low[row] = biasLow;
        high[row] = biasHigh;
    }
    // For each input value the panel holds the sixteen weights that use it side by side, so the
    // panel is read straight through from start to end. The loads are unaligned ones and ask
    // nothing of the buffers.
    for (int index = 0; index < inputs; ++index) {
        const __m256 weightLow = _mm256_loadu_ps(panel + size_t(index) * kWidth);
        const __m256 weightHigh = _mm256_loadu_ps(panel + size_t(index) * kWidth + 8);
#pragma GCC unroll 8
        for (int row = 0; row < Rows; ++row) {
            const __m256 value = _mm256_broadcast_ss(input + size_t(row) * size_t(inputs) + size_t(index));
            low[row] = _mm256_fmadd_ps(value, weightLow, low[row]);
            high[row] = _mm256_fmadd_ps(value, weightHigh, high[row]);
        }
    }
#pragma GCC unroll 8
    for (int row = 0; row < Rows; ++row) {
        _mm256_storeu_ps(sums + row * kWidth, low[row]);
        _mm256_storeu_ps(sums + row * kWidth + 8, high[row]);
    }
}

// The same for machines without those instructions.
template <int Rows>
void panelSumsPlain(const float* input, int inputs, const float* panel, const float* bias, float* sums)
{
    // Here the bias is the starting value too, and the panel is walked in the same order. Results
    // may differ from the vector form in the last bits, since a fused multiply-add rounds once.
    float values[Rows][kWidth];
    for (int row = 0; row < Rows; ++row)
        std::copy(bias, bias + kWidth, values[row]);
    for (int index = 0; index < inputs; ++index) {
        const float* weights = panel + size_t(index) * kWidth;
        for (int row = 0; row < Rows; ++row) {
            const float value = input[size_t(row) * size_t(inputs) + size_t(index)];
            for (int feature = 0; feature < kWidth; ++feature)
                values[row][feature] += value * weights[feature];
        }
    }
    for (int row = 0; row < Rows; ++row)
        std::copy(values[row], values[row] + kWidth, sums + row * kWidth);
}

using PanelSums = void (*)(const float*, int, const float*, const float*, float*);
using Activation = void (*)(float*, int);

// Lists a kernel for each block height. Entry n - 1 handles n rows, so the heights must run from 1
// to kRowsPerBlock without a gap.
template <int... Rows>
struct PanelKernels {
    static constexpr PanelSums wide[] = {panelSumsWide<Rows>...};
    static constexpr PanelSums plain[] = {panelSumsPlain<Rows>...};
};
using Kernels = PanelKernels<1, 2, 3, 4, 5, 6>;

// `sums` holds whole rows of kWidth values, of which the first `width` are output features.
void finishBlock(float* sums, int rows, int width, float* output, int stride, PackedLinear::Finish finish, bool wide)
{
    // Runs over the padded features as well, which keeps the count a multiple of eight as
    // geluWide() requires. Those extra values are never copied out.
    if (finish == PackedLinear::Finish::Gelu)
        (wide ? geluWide : geluPlain)(sums, rows * kWidth);
    // `stride` is the full number of outputs, the distance between rows of the output, while only
    // `width` values per row belong to this panel. Writing all sixteen for a narrow last panel
    // would spill into the next row.
    for (int row = 0; row < rows; ++row) {
        const float* from = sums + row * kWidth;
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

// Joins several layers that take the same input into one whose outputs follow each other in list
// order. All weights need the column count of the first, and each needs a bias with one value per
// row. The matrices are only read, and the result holds its own copy.
PackedLinear PackedLinear::stacked(const std::vector<const Matrix*>& weights, const std::vector<const Vector*>& biases)
{
    PackedLinear packed;
    for (const Matrix* weight : weights)
        packed.m_outputs += int(weight->rows());
    packed.m_inputs = weights.empty() ? 0 : int(weights.front()->cols());
    // Rounded up: 20 outputs need 2 panels, the second with 4 features in use.
    const int panels = (packed.m_outputs + kWidth - 1) / kWidth;
    // The zeros remain in the unused places of the last panel, so the kernels can always work at
    // full width.
    packed.m_packed.assign(size_t(panels) * size_t(packed.m_inputs) * kWidth, 0.0f);
    packed.m_bias.assign(size_t(panels) * kWidth, 0.0f);
    int feature = 0;
    for (size_t part = 0; part < weights.size(); ++part) {
        const Matrix& weight = *weights[part];
        const Vector& bias = *biases[part];
        for (Eigen::Index row = 0; row < weight.rows(); ++row, ++feature) {
            // `feature` counts on across the parts, so a part may begin in the middle of a panel.
            // With 384 inputs, the weight of feature 20 for input 5 lies in panel 1 at place 4: 1
            // · 384 · 16 + 5 · 16 + 4 = 6228.
            float* panel = packed.m_packed.data() + size_t(feature / kWidth) * size_t(packed.m_inputs) * kWidth;
            for (int index = 0; index < packed.m_inputs; ++index)
                panel[size_t(index) * kWidth + size_t(feature % kWidth)] = weight(row, index);
            packed.m_bias[size_t(feature)] = bias(row);
        }
    }
    return packed;
}

// `output` must already have the input's row count and `m_outputs` columns, as nothing is resized
// here. It must not share memory with `input`, because one panel's results would overwrite values
// that other panels still read.
void PackedLinear::apply(const Matrix& input, Matrix& output, Finish finish, Instructions instructions) const
{
    const int rows = int(input.rows());
    const bool wide = instructions == Instructions::Best && WideInstructions::available();
    const PanelSums* kernels = wide ? Kernels::wide : Kernels::plain;
    const int panels = (m_outputs + kWidth - 1) / kWidth;
    // Each panel writes its own columns of the output and reads shared data that does not change,
    // so the ranges need no locking. This holds for adding too, since no two panels touch the same
    // value.
    ParallelRanges::run(panels, [&](int begin, int end) {
        // Declared inside the lambda, so that each range has a buffer of its own.
        float sums[kRowsPerBlock * kWidth];
        for (int panel = begin; panel < end; ++panel) {
            const float* weights = m_packed.data() + size_t(panel) * size_t(m_inputs) * kWidth;
            const float* bias = m_bias.data() + size_t(panel) * kWidth;
            const int width = std::min(kWidth, m_outputs - panel * kWidth);
            for (int first = 0; first < rows; first += kRowsPerBlock) {
                // Ten rows make a block of 6 and one of 4, handled by kernels[5] and kernels[3].
                // With no rows the loop does not run, so the index never falls below 0.
                const int count = std::min(kRowsPerBlock, rows - first);
                kernels[count - 1](input.data() + size_t(first) * size_t(m_inputs), m_inputs, weights, bias, sums);
                finishBlock(sums, count, width, output.data() + size_t(first) * size_t(m_outputs) + size_t(panel) * kWidth,
                            m_outputs, finish, wide);
            }
        }
    });
}
