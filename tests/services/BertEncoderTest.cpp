/*
 * Runs a tiny fixture model through BertEncoder and compares the result with stored reference
 * vectors. Token ids become an EmbeddingInput, encode turns its ids and mask into raw output, and
 * SentenceVector makes the final vector from that. Further tests cover inputs that give zeros or
 * nothing, and model folders with one damaged file, for which load has to return an error that
 * names the cause.
 */
#include "EmbeddingFixtures.h"
#include "TempHomeTest.h"
#include "embedding/BertEncoder.h"
#include "embedding/EmbeddingInput.h"
#include "embedding/SentenceVector.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Largest difference allowed per component; the encoder returns floats, so an exact match with
// double-precision references cannot be expected.
constexpr float kTolerance = 2e-5f;

QString modelFolder()
{
    return EmbeddingFixtures::tinyModelFolder() + QStringLiteral("/MultilingualE5Small");
}

// Records a failure and returns null when loading fails, because ASSERT macros cannot be used in a
// function that returns a value. Callers have to check the pointer before they use it.
std::unique_ptr<BertEncoder> fixtureEncoder()
{
    auto loaded = BertEncoder::load(modelFolder());
    if (!loaded.ok()) {
        ADD_FAILURE() << loaded.error().toStdString();
        return nullptr;
    }
    return std::move(loaded).value();
}

// The reference vectors come from a separate forward pass in double precision over the same weights.
TEST(BertEncoderTest, GivesTheReferenceVectors)
{
    const auto encoder = fixtureEncoder();
    ASSERT_TRUE(encoder);
    const auto references = EmbeddingFixtures::references(QStringLiteral("expected_vectors.json"));
    ASSERT_FALSE(references.empty());
    for (const auto& reference : references) {
        const EmbeddingInput input = EmbeddingInput::fromTokenIds(reference.ids);
        const auto vector = SentenceVector::fromModelOutput(encoder->encode(input.inputIds, input.attentionMask));
        ASSERT_TRUE(vector);
        // Checked before the loop, so that the index stays inside both vectors.
        ASSERT_EQ(vector->size(), reference.vector.size());
        for (size_t index = 0; index < vector->size(); ++index)
            ASSERT_NEAR((*vector)[index], reference.vector[index], kTolerance) << reference.text.toStdString() << " [" << index << "]";
    }
}

TEST(BertEncoderTest, GivesZerosWithoutAttendedPositionsAndNothingForUnknownIds)
{
    const auto encoder = fixtureEncoder();
    ASSERT_TRUE(encoder);
    // With all 128 positions masked out, the result is still a full vector of 384 zeros, not an
    // empty one and not NaN.
    const std::vector<float> zeros = encoder->encode(std::vector<std::int32_t>(128, 1), std::vector<std::int32_t>(128, 0));
    EXPECT_EQ(zeros, std::vector<float>(384, 0.0f));
    // An empty vector signals failure. The middle id lies above the vocabulary here and below zero
    // in the next line.
    EXPECT_TRUE(encoder->encode({0, 100000, 2}, {1, 1, 1}).empty());
    EXPECT_TRUE(encoder->encode({0, -4, 2}, {1, 1, 1}).empty());
}

class BertEncoderFilesTest : public TempHomeTest {
protected:
    // A copy of the tiny model whose file `name` holds `content`; the folder's path.
    QString modelWith(const QString& name, const QByteArray& content)
    {
        // The cases share one folder path, and QFile::copy does not overwrite, so what the
        // previous case left has to go first.
        QDir(home() + QStringLiteral("/model")).removeRecursively();
        const QString folder = makeHomeFolder(QStringLiteral("model"));
        for (const QString& file : QDir(modelFolder()).entryList(QDir::Files))
            QFile::copy(modelFolder() + QLatin1Char('/') + file, folder + QLatin1Char('/') + file);
        QFile::remove(folder + QLatin1Char('/') + name);
        writeHomeFile(QStringLiteral("model/") + name, content);
        return folder;
    }
};

TEST_F(BertEncoderFilesTest, ExplainsWhyWeightsCannotBeUsed)
{
    QFile weightsFile(modelFolder() + QStringLiteral("/model.safetensors"));
    ASSERT_TRUE(weightsFile.open(QIODevice::ReadOnly));
    const QByteArray weights = weightsFile.readAll();
    QFile configFile(modelFolder() + QStringLiteral("/config.json"));
    ASSERT_TRUE(configFile.open(QIODevice::ReadOnly));
    const QByteArray config = configFile.readAll();
    // Takes the bytes by value, so the originals stay intact for the other rows. The replacements
    // in the weights keep their length (F32 to F16, bias to bia_), which leaves the header length
    // and the offsets valid, so loading gets as far as the check that the row is about.
    const auto replaced = [](QByteArray bytes, const QByteArray& from, const QByteArray& to) {
        return bytes.replace(from, to);
    };
    const struct {
        const char* name;
        QString file;
        // Binary rows pass their size explicitly, since a zero byte would end a C string early.
        // The header row declares a little-endian length of 0xFFFF, 65535 bytes, with two bytes
        // behind it.
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"truncated weights", QStringLiteral("model.safetensors"), weights.left(weights.size() - 4), "outside the file"},
        {"too short", QStringLiteral("model.safetensors"), QByteArray("\x01\x02", 2), "too short"},
        {"header longer than the file", QStringLiteral("model.safetensors"), QByteArray("\xFF\xFF\x00\x00\x00\x00\x00\x00{}", 10),
         "header longer"},
        {"half precision", QStringLiteral("model.safetensors"), replaced(weights, "\"F32\"", "\"F16\""), "only F32"},
        {"missing tensor", QStringLiteral("model.safetensors"),
         replaced(weights, "embeddings.LayerNorm.bias", "embeddings.LayerNorm.bia_"), "embeddings.LayerNorm.bias"},
        {"sizes that do not match", QStringLiteral("config.json"), replaced(config, "\"intermediate_size\": 128", "\"intermediate_size\": 64"),
         "has the shape"},
        {"another activation", QStringLiteral("config.json"), replaced(config, "\"gelu\"", "\"relu\""), "relu"},
        {"no sizes", QStringLiteral("config.json"), "{}", "does not describe"},
    };
    for (const auto& testCase : cases) {
        auto loaded = BertEncoder::load(modelWith(testCase.file, testCase.content));
        const std::optional<QString> error = loaded.failure();
        ASSERT_TRUE(error) << testCase.name;
        EXPECT_TRUE(error->contains(QLatin1String(testCase.reason))) << testCase.name << ": " << error->toStdString();
    }
}

}  // namespace
