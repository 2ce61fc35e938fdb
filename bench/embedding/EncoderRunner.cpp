// The real-size benchmark encoder as files, and its speed when loaded from them as the app loads a model:
//
//   encoder_runner write FOLDER             config.json and model.safetensors of the real-size random
//                                           encoder (the one embedding_bench times), BERT tensor names
//   encoder_runner time FOLDER TOKENS SECONDS
//                                           encodes one text of TOKENS tokens (identifiers 5, 6, ...)
//                                           again and again for SECONDS after a warm-up; prints
//                                           "texts_per_second <n>" and "vector <v0> <v1> ..."

#include "RandomEncoder.h"
#include "embedding/EmbeddingInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <numeric>

namespace {

// Returns 1 so that a caller can report and leave in one statement; stderr keeps the message out
// of the result lines that timing prints on stdout.
int fail(const QString& message)
{
    std::fprintf(stderr, "encoder_runner: %s\n", qPrintable(message));
    return 1;
}

// A safetensors file of 32-bit float tensors, in the order they are added.
class SafetensorsWriter {
public:
    // The offsets count from the start of the data section, not of the file, so they are known
    // before the header has a length. A 2 by 3 matrix added first takes 24 bytes and gets shape
    // [2, 3] and offsets [0, 24]; the next tensor begins at 24. The bytes are copied in the
    // matrix's own storage order.
    void add(const QString& name, const BertEncoder::Matrix& values, bool asVector)
    {
        QJsonArray shape;
        // A bias of 384 values is held as a matrix here but must be listed as [384], not as [1,
        // 384].
        if (asVector) {
            shape.append(qint64(values.size()));
        } else {
            shape.append(qint64(values.rows()));
            shape.append(qint64(values.cols()));
        }
        const qint64 begin = m_data.size();
        m_data.append(reinterpret_cast<const char*>(values.data()), int(values.size() * sizeof(float)));
        m_header.insert(name, QJsonObject{{QStringLiteral("dtype"), QStringLiteral("F32")},
                                          {QStringLiteral("shape"), shape},
                                          {QStringLiteral("data_offsets"), QJsonArray{begin, qint64(m_data.size())}}});
    }
    void add(const QString& name, const BertEncoder::Vector& values) { add(name, BertEncoder::Matrix(values), true); }
    // The suffixes are added here, so callers pass the bare module name. The intermediate layer of
    // the real-size model becomes a [1536, 384] weight and a [1536] bias.
    void add(const QString& name, const BertEncoder::Linear& linear)
    {
        add(name + QStringLiteral(".weight"), linear.weight, false);
        add(name + QStringLiteral(".bias"), linear.bias);
    }
    void add(const QString& name, const BertEncoder::LayerNorm& norm)
    {
        add(name + QStringLiteral(".weight"), norm.weight);
        add(name + QStringLiteral(".bias"), norm.bias);
    }

    bool write(const QString& path) const
    {
        QByteArray header = QJsonDocument(m_header).toJson(QJsonDocument::Compact);
        // JSON allows trailing spaces, so padding keeps the header valid while the tensor data
        // starts at a multiple of 8: 61 bytes of header become 64. The length below must be taken
        // after this, as it counts the padding.
        while (header.size() % 8 != 0)
            header.append(' ');
        QByteArray length(8, '\0');
        // The format wants the length as 64 bits, lowest byte first, whatever the machine's own
        // order: 300 is written as 0x2c, 0x01 and six zero bytes.
        for (int index = 0; index < 8; ++index)
            length[index] = char((quint64(header.size()) >> (8 * index)) & 0xff);
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(length) == 8
            && file.write(header) == header.size() && file.write(m_data) == m_data.size();
    }

private:
    // Keys are kept sorted, not in the order added; the offsets in each entry tie it to its bytes
    // in m_data.
    QJsonObject m_header;
    QByteArray m_data;
};

// Gives the process's exit code: 0 once both files are written, 1 after the first failure, which
// may leave the folder or the configuration behind.
int write(const QString& folder)
{
    const RandomEncoder::Model model = RandomEncoder::realSize();
    const BertConfig& config = model.config;
    const BertEncoder::Weights& weights = model.weights;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    // The sizes come from the same model as the tensors, so the two files agree. RandomEncoder
    // leaves the epsilon alone, so BertConfig's default is what is written.
    const QJsonObject configuration{
        {QStringLiteral("hidden_size"), config.hiddenSize},
        {QStringLiteral("num_hidden_layers"), config.layerCount},
        {QStringLiteral("num_attention_heads"), config.headCount},
        {QStringLiteral("intermediate_size"), config.intermediateSize},
        {QStringLiteral("max_position_embeddings"), config.maxPositions},
        {QStringLiteral("type_vocab_size"), config.typeVocabularySize},
        {QStringLiteral("vocab_size"), config.vocabularySize},
        {QStringLiteral("layer_norm_eps"), double(config.layerNormEpsilon)},
        {QStringLiteral("hidden_act"), QStringLiteral("gelu")},
    };
    QFile configFile(folder + QStringLiteral("/config.json"));
    if (!configFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || configFile.write(QJsonDocument(configuration).toJson()) < 0)
        return fail(QStringLiteral("cannot write %1").arg(configFile.fileName()));
    configFile.close();

    SafetensorsWriter tensors;
    // The embedding tables go in under their full names, since the matrix overload adds no suffix;
    // the norm below gets its own.
    tensors.add(QStringLiteral("embeddings.word_embeddings.weight"), weights.wordEmbeddings, false);
    tensors.add(QStringLiteral("embeddings.position_embeddings.weight"), weights.positionEmbeddings, false);
    tensors.add(QStringLiteral("embeddings.token_type_embeddings.weight"), weights.tokenTypeEmbeddings, false);
    tensors.add(QStringLiteral("embeddings.LayerNorm"), weights.embeddingNorm);
    for (int index = 0; index < int(weights.layers.size()); ++index) {
        const BertEncoder::Layer& layer = weights.layers[size_t(index)];
        const QString prefix = QStringLiteral("encoder.layer.%1.").arg(index);
        tensors.add(prefix + QStringLiteral("attention.self.query"), layer.query);
        tensors.add(prefix + QStringLiteral("attention.self.key"), layer.key);
        tensors.add(prefix + QStringLiteral("attention.self.value"), layer.value);
        tensors.add(prefix + QStringLiteral("attention.output.dense"), layer.attentionOutput);
        tensors.add(prefix + QStringLiteral("attention.output.LayerNorm"), layer.attentionNorm);
        tensors.add(prefix + QStringLiteral("intermediate.dense"), layer.intermediate);
        tensors.add(prefix + QStringLiteral("output.dense"), layer.output);
        tensors.add(prefix + QStringLiteral("output.LayerNorm"), layer.outputNorm);
    }
    if (!tensors.write(folder + QStringLiteral("/model.safetensors")))
        return fail(QStringLiteral("cannot write %1/model.safetensors").arg(folder));
    return 0;
}

int time(const QString& folder, int tokens, double seconds)
{
    auto loaded = BertEncoder::load(folder);
    if (!loaded.ok())
        return fail(loaded.error());
    // A reference into the loaded result, which has to stay alive until the last encode.
    const BertEncoder& encoder = *loaded.value();
    // A count of zero, below zero or not a number (toInt gives 0) becomes one token. 16 tokens get
    // the identifiers 5 to 20.
    std::vector<std::int32_t> ids(size_t(std::max(tokens, 1)));
    std::iota(ids.begin(), ids.end(), 5);
    const EmbeddingInput input = EmbeddingInput::fromTokenIds(ids);

    std::vector<float> vector;
    // Costs that only the first runs bear stay out of the measured rate.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        vector = encoder.encode(input.inputIds, input.attentionMask);
    QElapsedTimer timer;
    timer.start();
    qint64 texts = 0;
    // At least three texts are timed, even for zero seconds. The clock is checked between texts,
    // so the last may run over: at 0.4 s a text, 1 second gives 3 texts in 1.2 s, and dividing by
    // the time really spent prints 2.5.
    while (texts < 3 || timer.nsecsElapsed() < qint64(seconds * 1e9)) {
        vector = encoder.encode(input.inputIds, input.attentionMask);
        ++texts;
    }
    std::printf("texts_per_second %.3f\n", double(texts) / (double(timer.nsecsElapsed()) / 1e9));
    std::printf("vector");
    // The vector of the last run, to seven significant digits, lets the output be compared between
    // runs or builds.
    for (float value : vector)
        std::printf(" %.7g", double(value));
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The counts include the program's name. Anything that fits neither form falls through to the
    // usage text and exit code 2, apart from the 1 of a failed run.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("write"))
        return write(arguments.at(2));
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("time"))
        return time(arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toDouble());
    std::fputs("usage: encoder_runner write FOLDER | encoder_runner time FOLDER TOKENS SECONDS\n", stderr);
    return 2;
}
