#include "EmbeddingFixtures.h"
#include "embedding/PrecompiledCharsMap.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The map the fixture's generator wrote into the tiny tokenizer.
std::optional<PrecompiledCharsMap> fixtureMap()
{
    QFile file(EmbeddingFixtures::tinyModelFolder() + QStringLiteral("/e5_tokenizer/tokenizer.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonArray normalizers = QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QLatin1String("normalizer"))
                                       .toObject()
                                       .value(QLatin1String("normalizers"))
                                       .toArray();
    const QString encoded = normalizers.at(0).toObject().value(QLatin1String("precompiled_charsmap")).toString();
    return PrecompiledCharsMap::fromBytes(QByteArray::fromBase64(encoded.toLatin1()));
}

// The expectations follow the generator's table of keys and replacements.
TEST(PrecompiledCharsMapTest, AppliesTheMapGraphemeByGrapheme)
{
    const auto map = fixtureMap();
    ASSERT_TRUE(map);
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"unmapped text", "plain text", "plain text"},
        {"full-width letters", "\xEF\xBC\xA1\xEF\xBD\x82", "Ab"},
        {"ligature", "\xEF\xAC\x81ne", "fine"},
        {"circled digits", "\xE2\x91\xA0\xE2\x91\xA1", "12"},
        {"tab, line feed, no-break space", "a\tb\nc\xC2\xA0" "d", "a b c d"},
        {"key of two characters", "cafe\xCC\x81", "caf\xC3\xA9"},
        {"deleted character", "a\xE2\x80\x8B" "b", "ab"},
        {"half-width katakana", "\xEF\xBD\xB6\xEF\xBE\x80", "\xE3\x82\xAB\xE3\x82\xBF"},
        {"CJK passes through", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"emoji passes through", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        // A grapheme under six bytes that a key begins is replaced whole, its accent with it...
        {"short grapheme replaced whole", "\xEF\xBC\xA1\xCC\x81", "A"},
        // ...a longer one is mapped character by character.
        {"long grapheme mapped per character", "\xEF\xBC\xA1\xCC\x81\xCC\x81", "A\xCC\x81\xCC\x81"},
        {"empty", "", ""},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(map->normalize(testCase.input), testCase.expected) << testCase.name;
}

TEST(PrecompiledCharsMapTest, RefusesBytesThatAreNoMap)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"size only", QByteArray("\x00\x00\x00\x00", 4)},
        {"size beyond the bytes", QByteArray("\x10\x00\x00\x00\x01\x02\x03\x04", 8)},
        {"size not whole units", QByteArray("\x03\x00\x00\x00\x01\x02\x03\x04", 8)},
    };
    for (const auto& testCase : cases)
        EXPECT_FALSE(PrecompiledCharsMap::fromBytes(testCase.bytes)) << testCase.name;
}

// A trie whose offsets lead outside its units maps nothing rather than reading past them.
TEST(PrecompiledCharsMapTest, KeepsTextWhereTheTrieLeadsOutside)
{
    const auto map = PrecompiledCharsMap::fromBytes(QByteArray("\x04\x00\x00\x00\x00\xFC\xFF\xFF", 8));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->normalize("abc"), "abc");
}

}  // namespace
