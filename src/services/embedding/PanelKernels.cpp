/*
 * Computes the encoder's inner loops, each in a plain version and, on x86, in versions for wider
 * registers. A caller turns its wish into a level with levelFor(), asks blockShape() how large a
 * block that level takes, and passes the same level to blockSums() and the element-wise steps.
 * blockSums() picks a kernel from a table indexed by row count, built at compile time. The
 * functions work in place or on the caller's buffers; the only state kept between calls is the
 * processor's level, detected once. Levels may differ in the last bits, because fused
 * multiply-adds round once where separate operations round twice.
 */
#include "PanelKernels.h"

#include "WideInstructions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
// Defined only on x86. Elsewhere the wide kernels, their tables and their switch cases drop out,
// and the default cases serve every level. On x86 each wide function carries its own target
// attribute, so the rest of the file stays runnable on a baseline processor.
#define BRINDLOW_WIDE_KERNELS 1
#include <immintrin.h>
#endif

namespace PanelKernels {
namespace {

using BlockKernel = void (*)(const float*, std::size_t, int, const float*, std::size_t, const float*, float*, std::size_t);

// The sums start from the bias, or from these zeros without one.
constexpr float kZeros[kWidth * kMaxPanels] = {};

// The error function as a rational function of degree 13 over 8 on [-4, 4] (outside it erf is +-1 in
// single precision), accurate to a couple of units in the last place: the library's erf is far slower,
// and the activation is applied to every value of every intermediate layer.
constexpr float kErfNumerator[] = {-2.72614225801306e-10f, 2.77068142495902e-08f, -2.10102402082508e-06f,
                                   -5.69250639462346e-05f, -7.34990630326855e-04f, -2.95459980854025e-03f,
                                   -1.60960333262415e-02f};
// Both lists run from the highest power of x squared to the constant. Near zero the quotient tends
// to the ratio of the last entries, 0.0160960 / 0.0142647 = 1.12838, which is 2 / sqrt(pi), the
// slope of erf at zero.
constexpr float kErfDenominator[] = {-1.45660718464996e-05f, -2.13374055278905e-04f, -1.68282697438203e-03f,
                                     -7.37332916720468e-03f, -1.42647390514189e-02f};

// exp(x) = 2^n exp(r) with r = x - n ln 2 taken in two parts, and exp(r) a polynomial of degree 7 on
// [-ln 2 / 2, ln 2 / 2]: within a couple of units in the last place.
constexpr float kLog2e = 1.44269504088896341f;
// This part is 355/512, which needs only nine bits, so its product with a whole number as small as
// -126 is exact. The low part is negative because this one is slightly above ln 2.
constexpr float kLn2High = 0.693359375f;
constexpr float kLn2Low = -2.12194440e-4f;
// Highest power first. These six are the coefficients of r^7 down to r^2; the terms 1 + r are
// added separately at the end, which keeps them exact for small r.
constexpr float kExpPolynomial[] = {1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                                    4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f};
// Below this exp is under the smallest normal float; the softmax's values are never above zero.
constexpr float kExpLowest = -87.33654f;

// ---- Plain loops, for every processor --------------------------------------------------------------

template <int Rows>
void sumsPlain(const float* input, std::size_t inputStride, int inputs, const float* panel, std::size_t,
               const float* bias, float* sums, std::size_t sumStride)
{
    // The sums stay in a local array until the end, so the inner loop does not write to memory
    // that could overlap the inputs or weights.
    float values[Rows][kWidth];
    // A full kWidth values are read whatever the real number of outputs, so the bias has to be
    // padded to whole panels.
    for (int row = 0; row < Rows; ++row)
        std::copy(bias, bias + kWidth, values[row]);
    // Going input by input reads the panel straight through once, and all rows share the weights
    // just loaded. The weight of feature 5 for input 3 is at 3 * 16 + 5 = 53.
    for (int index = 0; index < inputs; ++index) {
        const float* weights = panel + std::size_t(index) * kWidth;
        for (int row = 0; row < Rows; ++row) {
            const float value = input[std::size_t(row) * inputStride + std::size_t(index)];
            for (int feature = 0; feature < kWidth; ++feature)
                values[row][feature] += value * weights[feature];
        }
    }
    // The results replace what was in sums; nothing is added to it. Every row writes kWidth
    // values, padding features included, so the destination needs that room even for the last
    // panel.
    for (int row = 0; row < Rows; ++row)
        std::copy(values[row], values[row] + kWidth, sums + std::size_t(row) * sumStride);
}

// Evaluates 0.5 * value * (1 + erf(value / sqrt 2)) for one value. For 1, x is 0.7071, erf gives
// 0.6827 and the result is 0.8413.
float geluOf(float value)
{
    // The rational function holds only on [-4, 4], so x is clamped. The factor `value` in the
    // result is not, so large positive inputs still pass through almost unchanged.
    const float x = std::clamp(value * float(M_SQRT1_2), -4.0f, 4.0f);
    const float square = x * x;
    float numerator = kErfNumerator[0];
    for (std::size_t term = 1; term < std::size(kErfNumerator); ++term)
        numerator = numerator * square + kErfNumerator[term];
    float denominator = kErfDenominator[0];
    for (std::size_t term = 1; term < std::size(kErfDenominator); ++term)
        denominator = denominator * square + kErfDenominator[term];
    // Both polynomials depend on x squared only; multiplying by x makes the approximation odd, as
    // erf is.
    return 0.5f * value * (1.0f + x * numerator / denominator);
}

void geluPlain(float* values, int count)
{
    for (int index = 0; index < count; ++index)
        values[index] = geluOf(values[index]);
}

// Needs at least one value, which softmax() ensures. {1, 2, 3} becomes {-2, -1, 0}, then {0.135,
// 0.368, 1} with sum 1.503, and finally {0.090, 0.245, 0.665}.
void softmaxPlain(float* values, int count)
{
    const float largest = *std::max_element(values, values + count);
    float sum = 0.0f;
    for (int index = 0; index < count; ++index) {
        // Subtracting the largest leaves the result unchanged but keeps every exponent at or below
        // zero, so exp cannot overflow, and the largest value contributes exactly 1, so the sum is
        // not zero.
        values[index] = std::exp(values[index] - largest);
        sum += values[index];
    }
    const float scale = 1.0f / sum;
    for (int index = 0; index < count; ++index)
        values[index] *= scale;
}

// Takes three passes: the mean, then the centred values with their squares, then scale, weight and
// bias. {1, 3} has mean 2 and variance 1, so with a tiny epsilon it becomes about {-1, 1} before
// weight and bias.
void normalizePlain(float* values, int count, const float* weight, const float* bias, float epsilon)
{
    float sum = 0.0f;
    for (int index = 0; index < count; ++index)
        sum += values[index];
    const float mean = sum / float(count);
    float squares = 0.0f;
    for (int index = 0; index < count; ++index) {
        values[index] -= mean;
        squares += values[index] * values[index];
    }
    // The variance divides by count, not count - 1. Epsilon sits inside the root, so when all
    // values are equal a positive epsilon keeps the scale finite and the output is just the bias.
    const float scale = 1.0f / std::sqrt(squares / float(count) + epsilon);
    for (int index = 0; index < count; ++index)
        values[index] = values[index] * scale * weight[index] + bias[index];
}

#ifdef BRINDLOW_WIDE_KERNELS

// GCC 12's own AVX-512 headers start masked loads from an undefined register and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// ---- AVX2 and FMA: eight floats a register -----------------------------------------------------------

// With two registers of eight sums per row, six rows keep twelve sums, the panel's two weight registers
// and the broadcast input in the sixteen registers.
template <int Rows>
__attribute__((target("avx2,fma"))) void sumsAvx2(const float* input, std::size_t inputStride, int inputs,
                                                  const float* panel, std::size_t, const float* bias, float* sums,
                                                  std::size_t sumStride)
{
    // A panel's sixteen sums per row are split into features 0 to 7 and 8 to 15. The unnamed
    // parameter is the panel distance, unused because blockShape() gives this level one panel.
    __m256 low[Rows];
    __m256 high[Rows];
    const __m256 biasLow = _mm256_loadu_ps(bias);
    const __m256 biasHigh = _mm256_loadu_ps(bias + 8);
#pragma GCC unroll 8
    for (int row = 0; row < Rows; ++row) {
        low[row] = biasLow;
        high[row] = biasHigh;
    }
    for (int index = 0; index < inputs; ++index) {
        const __m256 weightLow = _mm256_loadu_ps(panel + std::size_t(index) * kWidth);
        const __m256 weightHigh = _mm256_loadu_ps(panel + std::size_t(index) * kWidth + 8);
#pragma GCC unroll 8
        for (int row = 0; row < Rows; ++row) {
            // One input value is copied to all eight lanes and multiplied into both halves of the
            // weights, so each step advances sixteen features of this row.
            const __m256 value = _mm256_broadcast_ss(input + std::size_t(row) * inputStride + std::size_t(index));
            low[row] = _mm256_fmadd_ps(value, weightLow, low[row]);
            high[row] = _mm256_fmadd_ps(value, weightHigh, high[row]);
        }
    }
#pragma GCC unroll 8
    for (int row = 0; row < Rows; ++row) {
        _mm256_storeu_ps(sums + std::size_t(row) * sumStride, low[row]);
        _mm256_storeu_ps(sums + std::size_t(row) * sumStride + 8, high[row]);
    }
}

// Eight exponentials at once, for x at or below zero. For x = -1: -1.4427 rounds to n = -1, the
// rest is -1 + 0.693147 = -0.306853, its exponential is 0.735759, and halving gives 0.367879.
__attribute__((target("avx2,fma"))) __m256 expAvx2(__m256 x)
{
    // This bounds n at -126, as -87.33654 * 1.442695 is just about -126, so the exponent field
    // built below is at least 1. Minus infinity therefore yields about 1.2e-38 here, not zero.
    x = _mm256_max_ps(x, _mm256_set1_ps(kExpLowest));
    const __m256 whole = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(kLog2e)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // The two-part subtraction order matters: the large part cancels most of x exactly, then the
    // small part corrects what remains.
    __m256 rest = _mm256_fnmadd_ps(whole, _mm256_set1_ps(kLn2High), x);
    rest = _mm256_fnmadd_ps(whole, _mm256_set1_ps(kLn2Low), rest);
    __m256 value = _mm256_set1_ps(kExpPolynomial[0]);
    for (std::size_t term = 1; term < std::size(kExpPolynomial); ++term)
        value = _mm256_fmadd_ps(value, rest, _mm256_set1_ps(kExpPolynomial[term]));
    // Completes the polynomial as 1 + r + r^2 * P(r), with P the value from the loop.
    value = _mm256_fmadd_ps(value, _mm256_mul_ps(rest, rest), _mm256_add_ps(rest, _mm256_set1_ps(1.0f)));
    // Builds 2^n directly as float bits: the biased exponent n + 127 shifted past the 23 fraction
    // bits. For n = -1 that is 126 << 23, the bits of 0.5. It holds while n + 127 stays between 1
    // and 254.
    const __m256i power = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(whole), _mm256_set1_epi32(127)), 23);
    return _mm256_mul_ps(value, _mm256_castsi256_ps(power));
}

// The same steps as geluOf() on eight values; a change to one must be made in the other, and in
// geluAvx512(), or results would depend on the level.
__attribute__((target("avx2,fma"))) __m256 geluAvx2(__m256 value)
{
    const __m256 x = _mm256_max_ps(_mm256_min_ps(_mm256_mul_ps(value, _mm256_set1_ps(float(M_SQRT1_2))), _mm256_set1_ps(4.0f)),
                                   _mm256_set1_ps(-4.0f));
    const __m256 square = _mm256_mul_ps(x, x);
    __m256 numerator = _mm256_set1_ps(kErfNumerator[0]);
    for (std::size_t term = 1; term < std::size(kErfNumerator); ++term)
        numerator = _mm256_fmadd_ps(numerator, square, _mm256_set1_ps(kErfNumerator[term]));
    __m256 denominator = _mm256_set1_ps(kErfDenominator[0]);
    for (std::size_t term = 1; term < std::size(kErfDenominator); ++term)
        denominator = _mm256_fmadd_ps(denominator, square, _mm256_set1_ps(kErfDenominator[term]));
    const __m256 erf = _mm256_div_ps(_mm256_mul_ps(x, numerator), denominator);
    return _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), value), _mm256_add_ps(_mm256_set1_ps(1.0f), erf));
}

// Whole groups of eight go through the register version and the rest through geluPlain(). With 11
// values, eight are done here and three there; with fewer than eight, all are done there.
__attribute__((target("avx2,fma"))) void geluWideAvx2(float* values, int count)
{
    int index = 0;
    for (; index + 8 <= count; index += 8)
        _mm256_storeu_ps(values + index, geluAvx2(_mm256_loadu_ps(values + index)));
    geluPlain(values + index, count - index);
}

// The same three steps as softmaxPlain(), with the exponentials and scaling done eight at a time
// and leftovers one by one.
__attribute__((target("avx2,fma"))) void softmaxAvx2(float* values, int count)
{
    float largest = -std::numeric_limits<float>::infinity();
    for (int index = 0; index < count; ++index)
        largest = std::max(largest, values[index]);
    const __m256 shift = _mm256_set1_ps(largest);
    __m256 sums = _mm256_setzero_ps();
    int index = 0;
    for (; index + 8 <= count; index += 8) {
        const __m256 value = expAvx2(_mm256_sub_ps(_mm256_loadu_ps(values + index), shift));
        _mm256_storeu_ps(values + index, value);
        sums = _mm256_add_ps(sums, value);
    }
    // The aligned store requires a 32-byte boundary. The eight partial sums are added here first,
    // so the tail below can join the same total before the scale is computed.
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, sums);
    float sum = 0.0f;
    for (float lane : lanes)
        sum += lane;
    // `index` carries on from where the groups of eight stopped. The tail uses the library's exp,
    // which has no lower clamp, so extremely small results can differ from those of expAvx2().
    for (; index < count; ++index) {
        values[index] = std::exp(values[index] - largest);
        sum += values[index];
    }
    const __m256 scale = _mm256_set1_ps(1.0f / sum);
    index = 0;
    for (; index + 8 <= count; index += 8)
        _mm256_storeu_ps(values + index, _mm256_mul_ps(_mm256_loadu_ps(values + index), scale));
    for (; index < count; ++index)
        values[index] *= 1.0f / sum;
}

// ---- AVX-512: sixteen floats a register, a panel's row in one -----------------------------------------

// Two panels of twelve rows keep 24 sums and the two panels' weights in the 32 registers; the input
// is broadcast from memory.
template <int Rows, int Panels>
__attribute__((target("avx512f"))) void sumsAvx512(const float* input, std::size_t inputStride, int inputs,
                                                    const float* panel, std::size_t panelDistance, const float* bias,
                                                    float* sums, std::size_t sumStride)
{
    // One register holds a row's sixteen sums for one panel, so a block of 12 rows and 2 panels
    // updates 384 sums per input.
    __m512 values[Rows][Panels];
#pragma GCC unroll 2
    for (int part = 0; part < Panels; ++part) {
        // The panels' bias values lie directly after one another, 16 apart, whereas their weights
        // lie panelDistance apart. With two panels 32 bias values are read, which is why kZeros
        // has that length.
        const __m512 start = _mm512_loadu_ps(bias + part * kWidth);
#pragma GCC unroll 12
        for (int row = 0; row < Rows; ++row)
            values[row][part] = start;
    }
    const float* rows[Rows];
#pragma GCC unroll 12
    // Row starts are worked out once, so the inner loop only adds the input index.
    for (int row = 0; row < Rows; ++row)
        rows[row] = input + std::size_t(row) * inputStride;
    for (int index = 0; index < inputs; ++index) {
        __m512 weights[Panels];
#pragma GCC unroll 2
        for (int part = 0; part < Panels; ++part)
            weights[part] = _mm512_loadu_ps(panel + std::size_t(part) * panelDistance + std::size_t(index) * kWidth);
#pragma GCC unroll 12
        for (int row = 0; row < Rows; ++row) {
            const __m512 value = _mm512_set1_ps(rows[row][index]);
#pragma GCC unroll 2
            for (int part = 0; part < Panels; ++part)
                values[row][part] = _mm512_fmadd_ps(value, weights[part], values[row][part]);
        }
    }
#pragma GCC unroll 12
    // The second panel's sums go directly after the first's in each output row, so sumStride must
    // leave room for both.
    for (int row = 0; row < Rows; ++row) {
#pragma GCC unroll 2
        for (int part = 0; part < Panels; ++part)
            _mm512_storeu_ps(sums + std::size_t(row) * sumStride + part * kWidth, values[row][part]);
    }
}

// Sets the lowest `count` bits, one per lane to use: 3 gives binary 111, and 16 gives all sixteen
// bits. The shift is done in 32 bits, so a full register needs no special case. Callers pass 1 to
// 16.
__attribute__((target("avx512f"))) __mmask16 tailMask(int count)
{
    return __mmask16((1u << count) - 1u);
}

// Follows expAvx2() on sixteen values, differing only in the last step.
__attribute__((target("avx512f"))) __m512 expAvx512(__m512 x)
{
    x = _mm512_max_ps(x, _mm512_set1_ps(kExpLowest));
    const __m512 whole = _mm512_roundscale_ps(_mm512_mul_ps(x, _mm512_set1_ps(kLog2e)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m512 rest = _mm512_fnmadd_ps(whole, _mm512_set1_ps(kLn2High), x);
    rest = _mm512_fnmadd_ps(whole, _mm512_set1_ps(kLn2Low), rest);
    __m512 value = _mm512_set1_ps(kExpPolynomial[0]);
    for (std::size_t term = 1; term < std::size(kExpPolynomial); ++term)
        value = _mm512_fmadd_ps(value, rest, _mm512_set1_ps(kExpPolynomial[term]));
    value = _mm512_fmadd_ps(value, _mm512_mul_ps(rest, rest), _mm512_add_ps(rest, _mm512_set1_ps(1.0f)));
    // scalef multiplies by 2^whole itself, so no exponent bits need to be assembled by hand.
    return _mm512_scalef_ps(value, whole);
}

__attribute__((target("avx512f"))) __m512 geluAvx512(__m512 value)
{
    const __m512 x = _mm512_max_ps(_mm512_min_ps(_mm512_mul_ps(value, _mm512_set1_ps(float(M_SQRT1_2))), _mm512_set1_ps(4.0f)),
                                   _mm512_set1_ps(-4.0f));
    const __m512 square = _mm512_mul_ps(x, x);
    __m512 numerator = _mm512_set1_ps(kErfNumerator[0]);
    for (std::size_t term = 1; term < std::size(kErfNumerator); ++term)
        numerator = _mm512_fmadd_ps(numerator, square, _mm512_set1_ps(kErfNumerator[term]));
    __m512 denominator = _mm512_set1_ps(kErfDenominator[0]);
    for (std::size_t term = 1; term < std::size(kErfDenominator); ++term)
        denominator = _mm512_fmadd_ps(denominator, square, _mm512_set1_ps(kErfDenominator[term]));
    const __m512 erf = _mm512_div_ps(_mm512_mul_ps(x, numerator), denominator);
    return _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(0.5f), value), _mm512_add_ps(_mm512_set1_ps(1.0f), erf));
}

// The last, partial group is handled with a mask instead of a plain loop. Masked-out lanes are
// neither read nor written, so memory past `count` is untouched. For 20 values the second pass
// uses four lanes.
__attribute__((target("avx512f"))) void geluWideAvx512(float* values, int count)
{
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        _mm512_mask_storeu_ps(values + index, mask, geluAvx512(_mm512_maskz_loadu_ps(mask, values + index)));
    }
}

// Masks cover the last group in all three passes, and each pass must keep the unused lanes from
// affecting the result.
__attribute__((target("avx512f"))) void softmaxAvx512(float* values, int count)
{
    const __m512 lowest = _mm512_set1_ps(-std::numeric_limits<float>::infinity());
    __m512 largest = lowest;
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        // Unused lanes are filled with minus infinity. Filled with zeros, they would win the
        // maximum whenever all real values are negative.
        largest = _mm512_max_ps(largest, _mm512_mask_loadu_ps(lowest, mask, values + index));
    }
    const __m512 shift = _mm512_set1_ps(_mm512_reduce_max_ps(largest));
    __m512 sums = _mm512_setzero_ps();
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        // An unused lane loads as 0 and would become exp(-largest), so it is zeroed after the
        // exponential; otherwise it would be added to the sum.
        const __m512 value = _mm512_maskz_mov_ps(mask, expAvx512(_mm512_sub_ps(_mm512_maskz_loadu_ps(mask, values + index), shift)));
        _mm512_mask_storeu_ps(values + index, mask, value);
        sums = _mm512_add_ps(sums, value);
    }
    const __m512 scale = _mm512_set1_ps(1.0f / _mm512_reduce_add_ps(sums));
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        _mm512_mask_storeu_ps(values + index, mask, _mm512_mul_ps(_mm512_maskz_loadu_ps(mask, values + index), scale));
    }
}

// The same three passes as normalizePlain(), but centred values are not stored in the first place:
// the last pass reads the original values and subtracts the mean again.
__attribute__((target("avx512f"))) void normalizeAvx512(float* values, int count, const float* weight, const float* bias,
                                                        float epsilon)
{
    __m512 sums = _mm512_setzero_ps();
    for (int index = 0; index < count; index += kWidth)
        sums = _mm512_add_ps(sums, _mm512_maskz_loadu_ps(tailMask(std::min(kWidth, count - index)), values + index));
    // Divides by the real count, not by the number of lanes; the zeros in unused lanes do not
    // change the sum.
    const __m512 mean = _mm512_set1_ps(_mm512_reduce_add_ps(sums) / float(count));
    __m512 squares = _mm512_setzero_ps();
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        // The subtraction is masked too. Without that, each unused lane would hold -mean and add
        // mean squared to the variance.
        const __m512 centred = _mm512_maskz_sub_ps(mask, _mm512_maskz_loadu_ps(mask, values + index), mean);
        squares = _mm512_fmadd_ps(centred, centred, squares);
    }
    const __m512 scale = _mm512_set1_ps(1.0f / std::sqrt(_mm512_reduce_add_ps(squares) / float(count) + epsilon));
    for (int index = 0; index < count; index += kWidth) {
        const __mmask16 mask = tailMask(std::min(kWidth, count - index));
        // No mask is needed on this subtraction, because the store below drops the unused lanes.
        const __m512 centred = _mm512_sub_ps(_mm512_maskz_loadu_ps(mask, values + index), mean);
        const __m512 scaled = _mm512_mul_ps(_mm512_mul_ps(centred, scale), _mm512_maskz_loadu_ps(mask, weight + index));
        _mm512_mask_storeu_ps(values + index, mask, _mm512_add_ps(scaled, _mm512_maskz_loadu_ps(mask, bias + index)));
    }
}

#pragma GCC diagnostic pop

#endif  // BRINDLOW_WIDE_KERNELS

// The kernels of each number of rows (and panels), to pick one for a block at run time.
template <template <int> class Kernel, int... Rows>
constexpr std::array<BlockKernel, sizeof...(Rows)> rowTable(std::integer_sequence<int, Rows...>)
{
    // Entry i holds the kernel for i + 1 rows, so a block of `rows` rows is looked up at rows - 1.
    return {Kernel<Rows + 1>::function...};
}

template <int Rows>
struct PlainKernel {
    // rowTable() takes a class template, not a function template, so each kernel is wrapped in a
    // struct that exposes its pointer.
    static constexpr BlockKernel function = sumsPlain<Rows>;
};
constexpr int kPlainRows = 4;
constexpr auto kPlainKernels = rowTable<PlainKernel>(std::make_integer_sequence<int, kPlainRows>());

#ifdef BRINDLOW_WIDE_KERNELS
template <int Rows>
struct Avx2Kernel {
    static constexpr BlockKernel function = sumsAvx2<Rows>;
};
constexpr int kAvx2Rows = 6;
constexpr auto kAvx2Kernels = rowTable<Avx2Kernel>(std::make_integer_sequence<int, kAvx2Rows>());

template <int Rows>
struct Avx512OnePanel {
    // Fixes the panel count, leaving rows as the one parameter rowTable() varies. The two-panel
    // wrapper does the same, giving one table for each panel count.
    static constexpr BlockKernel function = sumsAvx512<Rows, 1>;
};
template <int Rows>
struct Avx512TwoPanels {
    static constexpr BlockKernel function = sumsAvx512<Rows, 2>;
};
constexpr int kAvx512Rows = 12;
// Ties this level to the limit promised by the header; the other levels' 6 and 4 rows lie below
// it.
static_assert(kAvx512Rows <= kMaxRows);
constexpr auto kAvx512OnePanel = rowTable<Avx512OnePanel>(std::make_integer_sequence<int, kAvx512Rows>());
constexpr auto kAvx512TwoPanels = rowTable<Avx512TwoPanels>(std::make_integer_sequence<int, kAvx512Rows>());

Level machineLevel()
{
    // A static local is initialised once, even when several threads arrive together, so later
    // calls only read it. The widest instructions are tested first.
    static const Level level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return Level::Avx512;
        if (WideInstructions::available())
            return Level::Avx2;
        return Level::Plain;
    }();
    return level;
}
#else
Level machineLevel()
{
    return Level::Plain;
}
#endif

}  // namespace

// Limits the wish to what the machine has, so the result can be passed to the kernels directly.
Level levelFor(Instructions wanted)
{
    const Level machine = machineLevel();
    switch (wanted) {
    case Instructions::Best:
        return machine;
    case Instructions::Avx2:
        // Relies on Level being declared from narrowest to widest: an AVX-512 machine gives Avx2,
        // a plain one stays Plain. Reordering the enum would break this.
        return std::min(machine, Level::Avx2);
    case Instructions::Baseline:
        return Level::Plain;
    }
    return Level::Plain;
}

// These limits are the table sizes and panel counts that blockSums() can serve, so the two must
// change together.
BlockShape blockShape(Level level)
{
    switch (level) {
#ifdef BRINDLOW_WIDE_KERNELS
    case Level::Avx512:
        return {kAvx512Rows, 2};
    case Level::Avx2:
        return {kAvx2Rows, 1};
#endif
    default:
        return {kPlainRows, 1};
    }
}

// `rows` must be from 1 to the level's blockShape() rows, since rows - 1 indexes the table
// unchecked. Smaller blocks at the edge of a matrix simply select a smaller kernel.
void blockSums(Level level, int rows, int panels, const float* input, std::size_t inputStride, int inputs,
               const float* panel, std::size_t panelDistance, const float* bias, float* sums, std::size_t sumStride)
{
    // Substituting zeros lets each kernel load its starting sums without testing for a bias.
    const float* start = bias ? bias : kZeros;
    switch (level) {
#ifdef BRINDLOW_WIDE_KERNELS
    case Level::Avx512:
        (panels == 2 ? kAvx512TwoPanels : kAvx512OnePanel)[std::size_t(rows - 1)](input, inputStride, inputs, panel,
                                                                                   panelDistance, start, sums, sumStride);
        return;
    case Level::Avx2:
        kAvx2Kernels[std::size_t(rows - 1)](input, inputStride, inputs, panel, panelDistance, start, sums, sumStride);
        return;
#endif
    default:
        (void)panels;  // the plain kernels take one panel at a time
        kPlainKernels[std::size_t(rows - 1)](input, inputStride, inputs, panel, panelDistance, start, sums, sumStride);
        return;
    }
}

// Needs no check for an empty range, as the loops of each version then do nothing.
void gelu(Level level, float* values, int count)
{
    switch (level) {
#ifdef BRINDLOW_WIDE_KERNELS
    case Level::Avx512:
        return geluWideAvx512(values, count);
    case Level::Avx2:
        return geluWideAvx2(values, count);
#endif
    default:
        return geluPlain(values, count);
    }
}

void softmax(Level level, float* values, int count)
{
    // An empty range has no largest value, and softmaxPlain() would dereference its end.
    if (count <= 0)
        return;
    switch (level) {
#ifdef BRINDLOW_WIDE_KERNELS
    case Level::Avx512:
        return softmaxAvx512(values, count);
    case Level::Avx2:
        return softmaxAvx2(values, count);
#endif
    default:
        return softmaxPlain(values, count);
    }
}

void normalize(Level level, float* values, int count, const float* weight, const float* bias, float epsilon)
{
    if (count <= 0)
        return;
#ifdef BRINDLOW_WIDE_KERNELS
    // Only AVX-512 has its own version; the Avx2 level shares the plain loops with Plain.
    if (level == Level::Avx512)
        return normalizeAvx512(values, count, weight, bias, epsilon);
#endif
    (void)level;
    normalizePlain(values, count, weight, bias, epsilon);
}

}  // namespace PanelKernels
