#pragma once

#include <cstddef>
#include <new>
#include <vector>

// The innermost loops of the encoder: products of a block of input rows with weights laid out in panels
// of kWidth output features (each feature's inputs interleaved), and the element-wise steps around them.
// Debian builds the app for baseline x86-64, so the wide instructions are chosen here at run time; other
// processors run the plain loops.
namespace PanelKernels {

constexpr int kWidth = 16;
// The most rows and panels one block product takes, whatever the instructions.
constexpr int kMaxRows = 12;
constexpr int kMaxPanels = 2;

// The instructions asked for: the best the machine has, or at most those named (which fall back further
// on machines without them).
enum class Instructions { Best, Avx2, Baseline };

// The instructions that are run.
enum class Level { Plain, Avx2, Avx512 };
Level levelFor(Instructions wanted);

struct BlockShape {
    int rows;    // input rows a block product takes at most
    int panels;  // panels a block product takes at most
};
BlockShape blockShape(Level level);

// sums[row * sumStride + feature] = bias[feature] + input row · feature's weights, for `rows` rows
// (at most blockShape's) and the `panels` panels (at most blockShape's) starting at `panel`, whose next
// panels start `panelDistance` values further on; each panel holds `inputs` groups of kWidth weights.
// Without a bias the sums start at zero.
void blockSums(Level level, int rows, int panels, const float* input, std::size_t inputStride, int inputs,
               const float* panel, std::size_t panelDistance, const float* bias, float* sums, std::size_t sumStride);

// values = gelu(values), BERT's activation 0.5 x (1 + erf(x / sqrt 2)).
void gelu(Level level, float* values, int count);

// values = softmax(values).
void softmax(Level level, float* values, int count);

// values = (values - mean) / sqrt(variance + epsilon) * weight + bias.
void normalize(Level level, float* values, int count, const float* weight, const float* bias, float epsilon);

// Storage that starts on a cache line, so that a row of kWidth weights is one line.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&)
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* pointer, std::size_t) { ::operator delete(pointer, std::align_val_t(64)); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const CacheLineAllocator<U>&) const
    {
        return false;
    }
};
using AlignedFloats = std::vector<float, CacheLineAllocator<float>>;

}  // namespace PanelKernels
