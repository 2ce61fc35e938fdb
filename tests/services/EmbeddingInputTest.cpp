/*
 * Checks the two ends of the embedding computation without running a model: token ids become a
 * fixed input of 128 positions with a mask, and raw model output becomes a unit vector of 384
 * values. The tests work on made-up numbers around those two limits.
 */
#include "embedding/EmbeddingInput.h"
#include "embedding/SentenceVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace {

std::vector<std::int32_t> countingIds(int count)
{
    std::vector<std::int32_t> ids(static_cast<size_t>(count), 0);
    // Ids count up from 5, so a count of 3 gives 5, 6, 7 and no token can be mistaken for the
    // padding id 1.
    std::iota(ids.begin(), ids.end(), 5);
    return ids;
}

TEST(EmbeddingInputTest, CutsAndPadsToTheSequenceLength)
{
    const struct {
        int tokens;
        int kept;
    } cases[] = {{0, 0}, {2, 2}, {127, 127}, {128, 128}, {129, 128}, {300, 128}};
    for (const auto& testCase : cases) {
        const std::vector<std::int32_t> ids = countingIds(testCase.tokens);
        const EmbeddingInput input = EmbeddingInput::fromTokenIds(ids);
        ASSERT_EQ(input.inputIds.size(), 128u);
        ASSERT_EQ(input.attentionMask.size(), 128u);
        for (int position = 0; position < 128; ++position) {
            const bool isToken = position < testCase.kept;
            // Positions after the kept tokens hold id 1 with mask 0. With 2 tokens, positions 0
            // and 1 hold 5 and 6, and the other 126 are padding.
            EXPECT_EQ(input.inputIds[size_t(position)], isToken ? ids[size_t(position)] : 1)
                << testCase.tokens << " tokens, position " << position;
            EXPECT_EQ(input.attentionMask[size_t(position)], isToken ? 1 : 0)
                << testCase.tokens << " tokens, position " << position;
        }
    }
}

TEST(SentenceVectorTest, ScalesTheFirstValuesToUnitLength)
{
    std::vector<float> output(400, 0.0f);
    output[0] = 3.0f;
    output[383] = 4.0f;
    // Lies just past the 384 values used. The length is sqrt(9 + 16) = 5, giving 3/5 and 4/5;
    // counting this value would shrink both.
    output[384] = 100.0f;
    const auto vector = SentenceVector::fromModelOutput(output);
    ASSERT_TRUE(vector);
    ASSERT_EQ(vector->size(), 384u);
    EXPECT_FLOAT_EQ((*vector)[0], 0.6f);
    EXPECT_FLOAT_EQ((*vector)[383], 0.8f);
}

TEST(SentenceVectorTest, KeepsAVectorWithoutLength)
{
    const struct {
        const char* name;
        float value;
    } cases[] = {{"zeros", 0.0f}, {"not a number", std::nanf("")}};
    for (const auto& testCase : cases) {
        const std::vector<float> output(384, testCase.value);
        const auto vector = SentenceVector::fromModelOutput(output);
        ASSERT_TRUE(vector) << testCase.name;
        // Compares bytes because NaN is unequal to itself, so comparing the values would fail even
        // for an untouched vector.
        EXPECT_EQ(std::memcmp(vector->data(), output.data(), 384 * sizeof(float)), 0) << testCase.name;
    }
}

TEST(SentenceVectorTest, RefusesAShortOutput)
{
    EXPECT_FALSE(SentenceVector::fromModelOutput(std::vector<float>(383, 1.0f)));
    EXPECT_FALSE(SentenceVector::fromModelOutput({}));
}

}  // namespace
