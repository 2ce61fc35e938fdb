/*
 * Checks the tokenizer loaded from the e5_tokenizer fixture folder against recorded token ids,
 * then checks that changed or foreign files are refused with an error that says why. The encoding
 * tests load from the folder, while the refusal test reads the two JSON files as bytes and hands
 * altered copies to fromJson(), so the fixtures on disk stay as they are.
 */
#include "EmbeddingFixtures.h"
#include "embedding/UnigramTokenizer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray fixtureFile(const QString& name)
{
    QFile file(EmbeddingFixtures::tinyModelFolder() + QStringLiteral("/e5_tokenizer/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

std::unique_ptr<UnigramTokenizer> fixtureTokenizer()
{
    auto loaded = UnigramTokenizer::load(EmbeddingFixtures::tinyModelFolder() + QStringLiteral("/e5_tokenizer"));
    // ASSERT macros need a function that returns void, so the failure is recorded here and null is
    // returned; the callers stop on it with ASSERT_TRUE.
    if (!loaded.ok()) {
        ADD_FAILURE() << loaded.error().toStdString();
        return nullptr;
    }
    return std::move(loaded).value();
}

// Accents (composed and combining), CJK, full- and half-width forms, runs of white space, tabs and
// line feeds, unknown characters, an emoji, added tokens in the text, and the empty text.
TEST(UnigramTokenizerTest, EncodesAsTheReferenceImplementation)
{
    const auto tokenizer = fixtureTokenizer();
    ASSERT_TRUE(tokenizer);
    const auto references = EmbeddingFixtures::references(QStringLiteral("expected_token_ids.json"));
    // Without a lower bound, an empty reference list would pass the loop with nothing compared.
    ASSERT_GE(references.size(), 15u);
    for (const auto& reference : references)
        EXPECT_EQ(tokenizer->encode(reference.text), reference.ids) << reference.text.toStdString();
}

TEST(UnigramTokenizerTest, EncodesTheVectorInputsAsTheReferenceImplementation)
{
    const auto tokenizer = fixtureTokenizer();
    ASSERT_TRUE(tokenizer);
    for (const auto& reference : EmbeddingFixtures::references(QStringLiteral("expected_vectors.json"))) {
        std::vector<std::int32_t> ids = tokenizer->encode(reference.text);
        // Only as many ids as were recorded are compared: 10 produced against 8 recorded compares
        // the first 8. The minimum keeps resize() from padding a shorter result with zeros, so 6
        // against 8 still fails.
        ids.resize(std::min(ids.size(), reference.ids.size()));
        EXPECT_EQ(ids, reference.ids) << reference.text.toStdString();
    }
}

TEST(UnigramTokenizerTest, RefusesFilesItCannotFollow)
{
    const QByteArray tokenizerJson = fixtureFile(QStringLiteral("tokenizer.json"));
    const QByteArray config = fixtureFile(QStringLiteral("tokenizer_config.json"));
    const auto replaced = [&](const QByteArray& from, const QByteArray& to) {
        // QByteArray::replace() changes its object in place, so each case alters its own copy.
        QByteArray changed = tokenizerJson;
        return changed.replace(from, to);
    };
    const struct {
        const char* name;
        QByteArray tokenizer;
        QByteArray config;
        const char* reason;
    } cases[] = {
        {"unsupported class", tokenizerJson, R"({"tokenizer_class": "BertTokenizer"})", "BertTokenizer"},
        {"no class", tokenizerJson, "{}", "is not supported"},
        {"not JSON", "{", config, "not valid JSON"},
        {"another model", replaced(R"("type": "Unigram")", R"("type": "BPE")"), config, "BPE"},
        {"another pre-tokenizer", replaced(R"("type": "Metaspace")", R"("type": "ByteLevel")"), config, "ByteLevel"},
        {"another normalizer", replaced(R"("type": "Replace")", R"("type": "Lowercase")"), config, "Lowercase"},
        {"damaged character map", replaced(R"("precompiled_charsmap": ")", R"("precompiled_charsmap": "AAAA)"), config,
         "damaged"},
    };
    for (const auto& testCase : cases) {
        auto loaded = UnigramTokenizer::fromJson(testCase.tokenizer, testCase.config);
        const std::optional<QString> error = loaded.failure();
        // Stops at the first case that is accepted, since the next line reads the error's text.
        ASSERT_TRUE(error) << testCase.name;
        EXPECT_TRUE(error->contains(QLatin1String(testCase.reason))) << testCase.name << ": " << error->toStdString();
    }
}

}  // namespace
