/*
 * Runs the embedding service against a tiny model whose files are linked into a temporary
 * resources folder, and compares its vectors with stored reference results. Each test first
 * decides which files are installed, then creates a service, whose first request loads the model.
 * Leaving files out drives the failure tests, which follow the error through the returned result,
 * the console line and the notice shown to the user.
 */
#include "EmbeddingFixtures.h"
#include "NoticeChannel.h"
#include "OnDeviceMemoryEmbedder.h"
#include "TempHomeTest.h"
#include "embedding/EmbeddingService.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// The console lines printed while it lives.
class ConsoleLines {
public:
    // The handler is installed before the body sets the pointer, so a message arriving in between
    // finds it null and is dropped.
    ConsoleLines() : m_previous(qInstallMessageHandler(&ConsoleLines::capture)) { s_lines = &m_lines; }
    ~ConsoleLines()
    {
        // The earlier handler goes back first; after that the pointer to the dying list can be
        // cleared.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }

    // Qt takes a plain function as its handler, which cannot carry an object, so the list is
    // reached through this shared pointer. Just one object may live at a time: a second would take
    // over the messages, and its end would clear the pointer for both.
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Unwraps a result that should hold a vector. An error is recorded as a test failure with its
// message, and the empty vector returned lets the test run on to its own comparisons without
// reading a value that is not there.
std::vector<float> vectorOf(const EmbeddingService::Result& result)
{
    if (!result.ok()) {
        ADD_FAILURE() << result.reason().message().toStdString();
        return {};
    }
    return result.value();
}

// The counterpart of vectorOf for calls that should fail: a vector is the test failure here, and a
// default error is returned in its place.
EmbeddingError errorOf(const EmbeddingService::Result& result)
{
    if (!result.ok())
        return result.reason();
    ADD_FAILURE() << "a vector where an error was expected";
    return {};
}

void expectNear(const std::vector<float>& vector, const std::vector<float>& expected, const QString& text)
{
    // The sizes must match before the loop, which indexes both vectors by the first one's size. A
    // failed assertion leaves this helper but not the calling test, so a bad vector reports its
    // first wrong element and later comparisons still run.
    ASSERT_EQ(vector.size(), expected.size()) << text.toStdString();
    for (size_t index = 0; index < vector.size(); ++index)
        ASSERT_NEAR(vector[index], expected[index], 2e-5f) << text.toStdString() << " [" << index << "]";
}

// The reference vector of the input text (prefix included).
std::vector<float> referenceVector(const QString& input)
{
    // The text must match exactly, so callers pass the prefix as well: "query: The cat sat." and
    // "passage: The cat sat." are separate entries.
    for (const auto& reference : EmbeddingFixtures::references(QStringLiteral("expected_vectors.json"))) {
        if (reference.text == input)
            return reference.vector;
    }
    ADD_FAILURE() << "no reference vector for " << input.toStdString();
    return {};
}

class EmbeddingServiceTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The folder starts out empty; a test that needs the model calls installModel before it
        // asks the service for anything.
        m_resources = makeHomeFolder(QStringLiteral("resources"));
        setEnvironment("BRINDLOW_RESOURCES_DIR", QFile::encodeName(m_resources));
    }

    // Links the tiny model's files into the resources folder, all but those named in `leftOut`.
    void installModel(const QStringList& leftOut = {})
    {
        for (const QString& folder : {QStringLiteral("MultilingualE5Small"), QStringLiteral("e5_tokenizer")}) {
            const QString source = EmbeddingFixtures::tinyModelFolder() + QLatin1Char('/') + folder;
            QDir().mkpath(m_resources + QLatin1Char('/') + folder);
            for (const QString& file : QDir(source).entryList(QDir::Files)) {
                // Names in leftOut include the folder, as in "e5_tokenizer/tokenizer.json".
                // Linking does not replace an existing file, so a second call without leftOut adds
                // just what the first one skipped, which AFailedLoadIsFinal uses to repair an
                // installation.
                if (!leftOut.contains(folder + QLatin1Char('/') + file))
                    QFile::link(source + QLatin1Char('/') + file, m_resources + QLatin1Char('/') + folder + QLatin1Char('/') + file);
            }
        }
    }

    QString m_resources;
};

TEST_F(EmbeddingServiceTest, IsAvailableWithTheWeightsAndTokenizerData)
{
    // Availability depends on the weights and tokenizer.json. A missing tokenizer_config.json
    // still counts as available, although loading then fails, as AFailedLoadIsFinal shows.
    const struct {
        const char* name;
        QStringList leftOut;
        bool available;
    } cases[] = {
        {"everything", {}, true},
        {"no tokenizer configuration", {QStringLiteral("e5_tokenizer/tokenizer_config.json")}, true},
        {"no tokenizer data", {QStringLiteral("e5_tokenizer/tokenizer.json")}, false},
        {"no weights", {QStringLiteral("MultilingualE5Small/model.safetensors")}, false},
    };
    for (const auto& testCase : cases) {
        // Clears the previous case's links, which would otherwise supply the file this case leaves
        // out. The links are removed, not the model files they point to.
        QDir(m_resources).removeRecursively();
        installModel(testCase.leftOut);
        EXPECT_EQ(EmbeddingService::isModelAvailable(), testCase.available) << testCase.name;
    }
    QDir(m_resources).removeRecursively();
    EXPECT_FALSE(EmbeddingService::isModelAvailable()) << "nothing installed";
}

TEST_F(EmbeddingServiceTest, EmbedsPassagesAndQueriesWithTheirPrefixes)
{
    installModel();
    EmbeddingService service;
    const std::vector<float> passage = vectorOf(service.generateEmbedding(QStringLiteral("The cat sat.")));
    const std::vector<float> query = vectorOf(service.generateQueryEmbedding(QStringLiteral("The cat sat.")));
    expectNear(passage, referenceVector(QStringLiteral("passage: The cat sat.")), QStringLiteral("passage"));
    expectNear(query, referenceVector(QStringLiteral("query: The cat sat.")), QStringLiteral("query"));
    // The same sentence must give different vectors, which shows that the prefix reaches the
    // model.
    EXPECT_NE(passage, query);
    // A null text is no error: the prefix alone is encoded and has a reference vector of its own.
    expectNear(vectorOf(service.generateEmbedding(QString())), referenceVector(QStringLiteral("passage: ")),
               QStringLiteral("empty passage"));
    expectNear(vectorOf(service.generateQueryEmbedding(QStringLiteral("東京は日本です"))),
               referenceVector(QStringLiteral("query: 東京は日本です")), QStringLiteral("CJK query"));
}

TEST_F(EmbeddingServiceTest, GivesUnitVectorsOfTheFixedLengthAndTheSameVectorForTheSameText)
{
    installModel();
    EmbeddingService service;
    for (const QString& text : {QStringLiteral("hello world"), QStringLiteral("zzz"), QStringLiteral("ｶﾀｶﾅ")}) {
        const std::vector<float> vector = vectorOf(service.generateEmbedding(text));
        ASSERT_EQ(vector.size(), 384u) << text.toStdString();
        float sumOfSquares = 0.0f;
        for (const float value : vector)
            sumOfSquares += value * value;
        EXPECT_NEAR(std::sqrt(sumOfSquares), 1.0f, 1e-5f) << text.toStdString();
        // Exact equality, without the tolerance used against the references: repeating a text on
        // one service must reproduce every value.
        EXPECT_EQ(vectorOf(service.generateEmbedding(text)), vector) << text.toStdString();
    }
}

// The long reference text encodes to more than 128 tokens; only the first 128 count, so text added at
// its end changes nothing.
TEST_F(EmbeddingServiceTest, UsesOnlyTheFirstTokensOfALongText)
{
    installModel();
    EmbeddingService service;
    const auto references = EmbeddingFixtures::references(QStringLiteral("expected_vectors.json"));
    // Picks the long entry by its length in characters, so the test depends on the reference file
    // holding one above 300.
    const auto longText = std::find_if(references.begin(), references.end(), [](const auto& reference) {
        return reference.text.size() > 300;
    });
    ASSERT_NE(longText, references.end());
    ASSERT_EQ(longText->ids.size(), 128u);
    // Id 2 is the end token. A shorter text would keep it as its last id, so its absence proves
    // that the text really ran past the limit.
    ASSERT_NE(longText->ids.back(), 2) << "the end token is cut off";
    // The service adds the prefix itself, so the 9 characters of "passage: " are cut off first;
    // otherwise it would be encoded twice.
    const QString text = longText->text.mid(QStringLiteral("passage: ").size());
    expectNear(vectorOf(service.generateEmbedding(text)), longText->vector, QStringLiteral("long text"));
    expectNear(vectorOf(service.generateEmbedding(text + QStringLiteral(" hello world"))), longText->vector,
               QStringLiteral("longer text"));
}

// The first request reports the real cause and logs it once. Later requests on the same service
// answer NotReady, log nothing and do not try to load again, even for the other kind of request.
TEST_F(EmbeddingServiceTest, AFailedLoadIsFinal)
{
    const struct {
        const char* name;
        QStringList leftOut;
        EmbeddingError::Kind firstError;
        const char* consoleLine;
    } cases[] = {
        {"no model", {QStringLiteral("MultilingualE5Small/model.safetensors")}, EmbeddingError::Kind::ModelNotFound,
         "[EmbeddingService] Load failed permanently: modelNotFound"},
        {"no tokenizer configuration", {QStringLiteral("e5_tokenizer/tokenizer_config.json")},
         EmbeddingError::Kind::TokenizerUnusable,
         "[EmbeddingService] Load failed permanently: The tokenizer configuration tokenizer_config.json is missing from "},
    };
    for (const auto& testCase : cases) {
        QDir(m_resources).removeRecursively();
        installModel(testCase.leftOut);
        EmbeddingService service;
        // Created before the first request, since that is when the load failure is logged.
        ConsoleLines console;
        const EmbeddingError first = errorOf(service.generateEmbedding(QStringLiteral("hello")));
        EXPECT_EQ(first.kind, testCase.firstError) << testCase.name;
        ASSERT_EQ(console.lines().size(), 1) << testCase.name;
        // Compares the beginning only, because the tokenizer message goes on after "missing from "
        // with text that the case does not fix.
        EXPECT_TRUE(console.lines().first().startsWith(QLatin1String(testCase.consoleLine)))
            << testCase.name << ": " << console.lines().first().toStdString();

        // Installing the missing file afterwards changes nothing for this service.
        installModel();
        const EmbeddingError second = errorOf(service.generateQueryEmbedding(QStringLiteral("hello")));
        EXPECT_EQ(second.kind, EmbeddingError::Kind::NotReady) << testCase.name;
        EXPECT_EQ(second.message(), QStringLiteral("EmbeddingService not initialized"));
        EXPECT_EQ(console.lines().size(), 1) << testCase.name;
    }
}

TEST_F(EmbeddingServiceTest, ReportsAMissingTokenizerFolder)
{
    installModel();
    // Removing the whole folder gives TokenizerNotFound, while a folder that merely lacks its
    // configuration gives TokenizerUnusable.
    QDir(m_resources + QStringLiteral("/e5_tokenizer")).removeRecursively();
    EmbeddingService service;
    ConsoleLines console;
    const EmbeddingError error = errorOf(service.generateEmbedding(QStringLiteral("hello")));
    EXPECT_EQ(error.kind, EmbeddingError::Kind::TokenizerNotFound);
    EXPECT_EQ(error.message(), QStringLiteral("e5_tokenizer directory not found in app bundle"));
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("[EmbeddingService] Load failed permanently: tokenizerNotFound")});
}

TEST_F(EmbeddingServiceTest, TwoFirstCallsAtOnceBothGetTheirVectors)
{
    installModel();
    EmbeddingService service;
    // Both start as errors, so a thread that stored no vector would show up as a failure in
    // vectorOf.
    EmbeddingService::Result passage = EmbeddingError {};
    EmbeddingService::Result query = EmbeddingError {};
    // Neither request has a loaded model to rely on, so the two threads may meet in the first
    // load. Each writes its own result, and the joins must come before those results are read.
    std::thread first([&] { passage = service.generateEmbedding(QStringLiteral("The cat sat.")); });
    std::thread second([&] { query = service.generateQueryEmbedding(QStringLiteral("The cat sat.")); });
    first.join();
    second.join();
    expectNear(vectorOf(passage), referenceVector(QStringLiteral("passage: The cat sat.")), QStringLiteral("passage"));
    expectNear(vectorOf(query), referenceVector(QStringLiteral("query: The cat sat.")), QStringLiteral("query"));
}

}  // namespace

// A model that was not installed is a normal state and stays silent; one that is present but
// cannot be loaded is worth a notice. Both kinds of request are made, yet one notice is expected,
// so the second failure must not repeat it.
TEST_F(EmbeddingServiceTest, TheMemoryEmbedderTellsTheUserOnceOfModelFilesThatAreThereButRefused)
{
    const struct {
        const char* name;
        QStringList leftOut;
        bool told;
    } cases[] = {
        {"no model installed: nothing to tell", {QStringLiteral("MultilingualE5Small/model.safetensors")}, false},
        {"a tokenizer file missing", {QStringLiteral("e5_tokenizer/tokenizer_config.json")}, true},
    };
    for (const auto& testCase : cases) {
        QDir(m_resources).removeRecursively();
        installModel(testCase.leftOut);
        const ConsoleLines console;
        OnDeviceMemoryEmbedder embedder;
        QStringList told;
        // The channel and its listener are in place before the first request, because the failure
        // in that request sends the notice. No event loop runs here, so the message must reach the
        // listener during the call.
        embedder.notices = std::make_shared<NoticeChannel>();
        embedder.notices->listen([&told](const QString& message) { told << message; });
        (void)embedder.embed(QStringLiteral("hello"));
        (void)embedder.embedQuery(QStringLiteral("hello"));
        if (!testCase.told) {
            EXPECT_TRUE(told.isEmpty()) << testCase.name;
            continue;
        }
        ASSERT_EQ(told.size(), 1) << testCase.name;
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("The embedding tokenizer cannot be loaded: ")))
            << told.first().toStdString();
        // The start and the advice at the end are fixed; the reason between them is left
        // unchecked.
        EXPECT_TRUE(told.first().endsWith(QStringLiteral("Replace the files in share/brindlow/e5_tokenizer and restart "
                                                         "Brindlow.")));
    }
}
