#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The character map that a SentencePiece normaliser carries precompiled: a little-endian 32-bit size,
// a darts-clone double-array trie of that many bytes over UTF-8 keys, then the replacement texts, each
// ending in a zero byte, at the offsets the trie's leaves hold.
class PrecompiledCharsMap {
public:
    // The map in those bytes; nothing when they are not such a map.
    static std::optional<PrecompiledCharsMap> fromBytes(const QByteArray& bytes);

    // The text with the map applied, grapheme by grapheme: a grapheme shorter than six bytes that some
    // key begins is replaced whole by the shortest such key's text; any other grapheme is mapped
    // character by character the same way, a character no key begins staying as it is.
    std::string normalize(std::string_view text) const;

private:
    // The replacement of the shortest key that begins `chunk`.
    std::optional<std::string_view> replacement(std::string_view chunk) const;

    std::vector<std::uint32_t> m_units;
    std::string m_replacements;
};
