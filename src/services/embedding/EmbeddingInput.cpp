/*
 * Fits a token list to the encoder's fixed length: 10 tokens give a mask of 10 ones and 118 zeros,
 * 200 tokens give 128 ones.
 */
#include "EmbeddingInput.h"

#include <algorithm>

EmbeddingInput EmbeddingInput::fromTokenIds(const std::vector<std::int32_t>& tokenIds)
{
    EmbeddingInput input;
    input.inputIds.assign(kSequenceLength, kPaddingId);
    input.attentionMask.assign(kSequenceLength, 0);
    const size_t kept = std::min(tokenIds.size(), size_t(kSequenceLength));
    std::copy_n(tokenIds.begin(), kept, input.inputIds.begin());
    std::fill_n(input.attentionMask.begin(), kept, 1);
    return input;
}
