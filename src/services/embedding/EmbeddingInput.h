#pragma once

#include <cstdint>
#include <vector>

// The encoder's fixed-size input for one text: its token identifiers, cut to the sequence length and
// padded after, and the mask that tells tokens (1) from padding (0).
struct EmbeddingInput {
    static constexpr int kSequenceLength = 128;
    static constexpr std::int32_t kPaddingId = 1;

    std::vector<std::int32_t> inputIds;
    std::vector<std::int32_t> attentionMask;

    // The first kSequenceLength identifiers, the rest dropped (the end token with them), then padding.
    static EmbeddingInput fromTokenIds(const std::vector<std::int32_t>& tokenIds);
};
