#pragma once

#include <optional>
#include <vector>

// The vector the embedding service hands out, made from the encoder's output.
namespace SentenceVector {

constexpr int kLength = 384;

// The first kLength values scaled to unit length (the sum of squares formed in single precision, in
// index order); returned as they are when that sum is zero or not a number. Nothing when the output
// is shorter than kLength.
std::optional<std::vector<float>> fromModelOutput(const std::vector<float>& output);

}  // namespace SentenceVector
