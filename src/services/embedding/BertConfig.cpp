/*
 * Turns a model folder's JSON settings into the sizes the encoder allocates and checks its tensors
 * by. Parsing is lenient and a single check at the end is strict: whatever is absent or of the
 * wrong type becomes 0 and is refused there, so a returned configuration has positive sizes
 * throughout.
 */
#include "BertConfig.h"

#include "Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 kMaxConfigBytes = 1024 * 1024;

}  // namespace

Result<BertConfig> BertConfig::read(const QString& path)
{
    const auto text = Utf8Text::readFile(path, kMaxConfigBytes);
    if (!text.ok())
        return failureOf(text.reason());
    // Malformed JSON, or JSON that is not an object, gives an empty object here; its sizes then
    // read as 0 and fail the check below.
    const QJsonObject object = QJsonDocument::fromJson(text.value().toUtf8()).object();
    const auto size = [&object](const char* key) { return object.value(QLatin1String(key)).toInt(0); };

    BertConfig config;
    config.hiddenSize = size("hidden_size");
    config.layerCount = size("num_hidden_layers");
    config.headCount = size("num_attention_heads");
    config.intermediateSize = size("intermediate_size");
    config.maxPositions = size("max_position_embeddings");
    config.typeVocabularySize = size("type_vocab_size");
    config.vocabularySize = size("vocab_size");
    config.layerNormEpsilon = float(object.value(QLatin1String("layer_norm_eps")).toDouble(1e-12));
    const QString activation = object.value(QLatin1String("hidden_act")).toString(QStringLiteral("gelu"));

    // The head count is tested before the remainder, which would otherwise divide by zero. The
    // heads share the hidden size equally: 384 over 12 heads gives 32 each, while 384 over 10 is
    // refused.
    if (config.hiddenSize <= 0 || config.layerCount <= 0 || config.headCount <= 0 || config.intermediateSize <= 0
        || config.maxPositions <= 0 || config.typeVocabularySize <= 0 || config.vocabularySize <= 0
        || config.hiddenSize % config.headCount != 0)
        return Failure {QStringLiteral("%1 does not describe a BERT encoder (sizes missing or inconsistent)").arg(path)};
    if (activation != QLatin1String("gelu"))
        return Failure {QStringLiteral("%1 asks for the activation \"%2\"; only \"gelu\" is supported").arg(path, activation)};
    return config;
}
