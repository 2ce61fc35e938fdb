/*
 * Finds the highest-scoring split of a word by dynamic programming over byte positions. The
 * constructor indexes the pieces by text and sets the score of an unknown character. encode then
 * goes forward one character at a time, recording for each end position the best piece that ends
 * there, and afterwards follows those records back from the end of the word to collect the
 * identifiers.
 */
#include "UnigramModel.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// How far below the least likely piece an unknown character scores.
constexpr double kUnknownPenalty = 10.0;

// A stray continuation byte or other invalid lead byte counts as one byte, so encode still
// advances.
size_t utf8Length(unsigned char leadByte)
{
    if (leadByte < 0x80)
        return 1;
    if ((leadByte >> 5) == 0x6)
        return 2;
    if ((leadByte >> 4) == 0xE)
        return 3;
    if ((leadByte >> 3) == 0x1E)
        return 4;
    return 1;
}

struct BestPath {
    // Unset while no piece has reached this position, and at position 0, where a path begins.
    std::optional<size_t> start;
    std::int32_t id = 0;
    double score = 0.0;
};

}  // namespace

UnigramModel::UnigramModel(std::vector<std::pair<std::string, double>> pieces, std::int32_t unknownId)
    : m_unknownId(unknownId)
{
    double lowest = std::numeric_limits<double>::infinity();
    m_scores.reserve(pieces.size());
    for (size_t index = 0; index < pieces.size(); ++index) {
        // A piece listed twice is known by its later identifier.
        m_ids[pieces[index].first] = std::int32_t(index);
        m_scores.push_back(pieces[index].second);
        lowest = std::min(lowest, pieces[index].second);
        m_longestPiece = std::max(m_longestPiece, pieces[index].first.size());
    }
    // An empty list would leave `lowest` infinite. With a lowest score of -14, unknown characters
    // score -24.
    m_unknownScore = (pieces.empty() ? 0.0 : lowest) - kUnknownPenalty;
}

std::int32_t UnigramModel::idOf(std::string_view piece) const
{
    const auto found = m_ids.find(std::string(piece));
    return found == m_ids.end() ? -1 : found->second;
}

std::vector<std::int32_t> UnigramModel::encode(std::string_view word) const
{
    std::vector<BestPath> bestEndingAt(word.size() + 1);
    for (size_t start = 0; start < word.size();) {
        const double scoreSoFar = bestEndingAt[start].score;
        // A character cut off by the end of the word is shortened to the bytes left.
        const size_t characterLength = std::min(utf8Length(static_cast<unsigned char>(word[start])), word.size() - start);
        bool coversCharacter = false;
        // Shorter pieces first, so that of two equal scores the shorter piece wins.
        const size_t longest = std::min(m_longestPiece, word.size() - start);
        for (size_t length = 1; length <= longest; ++length) {
            const auto found = m_ids.find(std::string(word.substr(start, length)));
            if (found == m_ids.end())
                continue;
            BestPath& end = bestEndingAt[start + length];
            const double candidate = scoreSoFar + m_scores[size_t(found->second)];
            // With "a" at -1, "b" at -2 and "ab" at -2.5, the end of "ab" first gets -2.5 and
            // keeps it, as "a" then "b" makes -3.
            if (!end.start || candidate > end.score)
                end = {start, found->second, candidate};
            coversCharacter = coversCharacter || length == characterLength;
        }
        // Without a piece for exactly this character, the unknown piece bridges it, so the next
        // character's position can be reached.
        if (!coversCharacter) {
            BestPath& end = bestEndingAt[start + characterLength];
            const double candidate = scoreSoFar + m_unknownScore;
            if (!end.start || candidate > end.score)
                end = {start, m_unknownId, candidate};
        }
        start += characterLength;
    }

    std::vector<std::int32_t> ids;
    for (size_t end = word.size(); end > 0;) {
        const BestPath& path = bestEndingAt[end];
        if (!path.start)
            break;
        // The walk runs backwards, but neighbours stay neighbours, so a run of unknowns still
        // collapses into one.
        if (path.id != m_unknownId || ids.empty() || ids.back() != m_unknownId)
            ids.push_back(path.id);
        end = *path.start;
    }
    std::reverse(ids.begin(), ids.end());
    return ids;
}
