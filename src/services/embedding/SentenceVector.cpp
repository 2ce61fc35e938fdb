/*
 * Cuts the encoder's output to a fixed length and normalises it.
 */
#include "SentenceVector.h"

#include <cmath>

namespace SentenceVector {

std::optional<std::vector<float>> fromModelOutput(const std::vector<float>& output)
{
    if (output.size() < size_t(kLength))
        return std::nullopt;
    std::vector<float> vector(output.begin(), output.begin() + kLength);
    float sumOfSquares = 0.0f;
    for (const float value : vector)
        sumOfSquares += value * value;
    // False for zero and for NaN, so neither becomes a divisor; 3, 4 and zeros become 0.6, 0.8 and
    // zeros.
    if (sumOfSquares > 0.0f) {
        const float norm = std::sqrt(sumOfSquares);
        for (float& value : vector)
            value /= norm;
    }
    return vector;
}

}  // namespace SentenceVector
