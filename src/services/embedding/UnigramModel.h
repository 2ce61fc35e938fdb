#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A Unigram language model over text pieces: splits a word into the pieces whose scores add up
// highest, a character that no piece covers becoming the unknown piece. Runs of unknown characters
// count as one unknown piece.
class UnigramModel {
public:
    // `pieces` in identifier order, with their log-probability scores.
    UnigramModel(std::vector<std::pair<std::string, double>> pieces, std::int32_t unknownId);

    // The identifiers of the best split of one pre-tokenised word (UTF-8).
    std::vector<std::int32_t> encode(std::string_view word) const;

    // The identifier of a piece; -1 when it is not in the vocabulary.
    std::int32_t idOf(std::string_view piece) const;

    size_t size() const { return m_scores.size(); }

private:
    std::unordered_map<std::string, std::int32_t> m_ids;
    std::vector<double> m_scores;
    std::int32_t m_unknownId;
    double m_unknownScore = 0.0;
    size_t m_longestPiece = 0;
};
