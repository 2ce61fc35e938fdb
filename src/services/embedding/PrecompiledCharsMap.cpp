/*
 * Turns the byte form of a character map into 32-bit trie units and a block of texts, then
 * rewrites text through them. normalize cuts the text into grapheme clusters and asks replacement
 * about a short cluster as a whole, then about its single characters if that finds nothing.
 * replacement walks the trie one byte at a time. fromBytes copies what it needs, while the views
 * replacement returns point into m_replacements and last no longer than the map.
 */
#include "PrecompiledCharsMap.h"

#include <utf8proc.h>


namespace {

// Fields of a double-array unit.
bool hasLeaf(std::uint32_t unit)
{
    return (unit >> 8) & 1;
}
std::uint32_t leafValue(std::uint32_t unit)
{
    return unit & ((1u << 31) - 1);
}
std::uint32_t label(std::uint32_t unit)
{
    // Bit 31 is kept with the low byte, so a unit that has it set cannot equal a key byte.
    return unit & ((1u << 31) | 0xFF);
}
std::uint32_t offset(std::uint32_t unit)
{
    // Bit 9 shifts the offset by eight more bits: 0xE00 has 3 above bit 10 and bit 9 set, which
    // gives 3 << 8 = 768.
    return (unit >> 10) << ((unit & (1u << 9)) >> 6);
}

// The lengths in bytes of the text's extended grapheme clusters, in order.
std::vector<size_t> graphemeLengths(std::string_view text)
{
    std::vector<size_t> lengths;
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    size_t start = 0;
    size_t position = 0;
    while (position < text.size()) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + position),
                                                         utf8proc_ssize_t(text.size() - position), &codePoint);
        // A malformed byte has a negative length and counts as one byte, so the loop moves on.
        const size_t step = length > 0 ? size_t(length) : 1;
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, codePoint, &state)) {
            lengths.push_back(position - start);
            start = position;
        }
        previous = codePoint;
        position += step;
    }
    // No break follows the last cluster, so it is added here.
    if (position > start)
        lengths.push_back(position - start);
    return lengths;
}

size_t characterLength(std::string_view text)
{
    utf8proc_int32_t codePoint = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), utf8proc_ssize_t(text.size()), &codePoint);
    return length > 0 ? size_t(length) : 1;
}

}  // namespace

std::optional<PrecompiledCharsMap> PrecompiledCharsMap::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Put together byte by byte, so neither alignment nor the machine's byte order matters.
    const std::uint32_t trieBytes = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16
        | std::uint32_t(data[3]) << 24;
    // At least one unit is required because replacement reads m_units[0] unasked.
    if (trieBytes % 4 != 0 || trieBytes == 0 || qint64(trieBytes) > qint64(bytes.size()) - 4)
        return std::nullopt;
    PrecompiledCharsMap map;
    map.m_units.resize(trieBytes / 4);
    for (size_t index = 0; index < map.m_units.size(); ++index) {
        const unsigned char* unit = data + 4 + index * 4;
        map.m_units[index] = std::uint32_t(unit[0]) | std::uint32_t(unit[1]) << 8 | std::uint32_t(unit[2]) << 16
            | std::uint32_t(unit[3]) << 24;
    }
    map.m_replacements.assign(bytes.constData() + 4 + trieBytes, size_t(bytes.size()) - 4 - trieBytes);
    return map;
}

std::optional<std::string_view> PrecompiledCharsMap::replacement(std::string_view chunk) const
{
    size_t node = offset(m_units[0]);
    for (const char byte : chunk) {
        const auto key = std::uint32_t(static_cast<unsigned char>(byte));
        if (key == 0)
            break;
        node ^= key;
        // A child sits at its parent's offset XOR the byte; a different label means the slot
        // belongs to another node.
        if (node >= m_units.size() || label(m_units[node]) != key)
            return std::nullopt;
        const std::uint32_t unit = m_units[node];
        node ^= offset(unit);
        if (hasLeaf(unit)) {
            if (node >= m_units.size())
                return std::nullopt;
            const size_t begin = leafValue(m_units[node]);
            if (begin >= m_replacements.size())
                return std::nullopt;
            // The text may be empty, which deletes the chunk; that differs from finding no
            // replacement.
            const size_t end = m_replacements.find('\0', begin);
            return std::string_view(m_replacements).substr(begin, (end == std::string::npos ? m_replacements.size() : end) - begin);
        }
    }
    return std::nullopt;
}

std::string PrecompiledCharsMap::normalize(std::string_view text) const
{
    std::string result;
    result.reserve(text.size());
    size_t position = 0;
    for (const size_t length : graphemeLengths(text)) {
        const std::string_view grapheme = text.substr(position, length);
        position += length;
        // Counted in bytes: "e" with a combining acute accent takes three and is looked up whole.
        if (grapheme.size() < 6) {
            if (const auto whole = replacement(grapheme)) {
                result += *whole;
                continue;
            }
        }
        for (size_t index = 0; index < grapheme.size();) {
            const std::string_view character = grapheme.substr(index, characterLength(grapheme.substr(index)));
            // A character has at least one byte here, so the loop ends.
            index += character.size();
            const auto mapped = replacement(character);
            result += mapped ? *mapped : character;
        }
    }
    return result;
}
