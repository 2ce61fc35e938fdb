/*
 * Turns text into a sentence vector: a prefix for its role, tokens, a fixed-size input, the
 * encoder's output and last the conversion by SentenceVector. The public calls meet in embed(),
 * which holds one mutex over both loading and computing, so the members need no other protection.
 * ensureLoaded() lets load() run until it has either succeeded or failed once.
 */
#include "EmbeddingService.h"

#include "AppPaths.h"
#include "BertEncoder.h"
#include "EmbeddingInput.h"
#include "Logger.h"
#include "SentenceVector.h"
#include "UnigramTokenizer.h"

#include <QFileInfo>

namespace {

const Logger kLog(QStringLiteral("EmbeddingService"));

QString modelFolder()
{
    return AppPaths::resourcesDirectory() + QStringLiteral("/MultilingualE5Small");
}

QString modelWeights()
{
    return modelFolder() + QStringLiteral("/model.safetensors");
}

QString tokenizerFolder()
{
    return AppPaths::resourcesDirectory() + QStringLiteral("/e5_tokenizer");
}

}  // namespace

// Defined here, where BertEncoder and UnigramTokenizer are complete types: the `unique_ptr`
// members need that to delete them, and the header only declares the two classes.
EmbeddingService::EmbeddingService() = default;
EmbeddingService::~EmbeddingService() = default;

bool EmbeddingService::isModelAvailable()
{
    // Touches no member and so needs no lock. Only presence is tested; loading can still fail on
    // the contents.
    return QFileInfo(modelWeights()).isFile() && QFileInfo(tokenizerFolder()).isDir()
        && QFileInfo::exists(tokenizerFolder() + QStringLiteral("/tokenizer.json"));
}

EmbeddingService::Result EmbeddingService::generateEmbedding(const QString& text)
{
    // E5 models expect this prefix. It is tokenised with the text and takes up part of the 128
    // tokens.
    return embed(QStringLiteral("passage: ") + text);
}

EmbeddingService::Result EmbeddingService::generateQueryEmbedding(const QString& text)
{
    return embed(QStringLiteral("query: ") + text);
}

EmbeddingService::Result EmbeddingService::embed(const QString& input)
{
    const std::lock_guard lock(m_mutex);
    if (auto loaded = ensureLoaded(); !loaded.ok())
        return loaded.reason();
    if (!m_model || !m_tokenizer)
        return EmbeddingError{EmbeddingError::Kind::NotReady, {}};
    const EmbeddingInput modelInput = EmbeddingInput::fromTokenIds(m_tokenizer->encode(input));
    auto vector = SentenceVector::fromModelOutput(m_model->encode(modelInput.inputIds, modelInput.attentionMask));
    if (!vector)
        return EmbeddingError{EmbeddingError::Kind::InvalidOutput, {}};
    return std::move(*vector);
}

::Result<void, EmbeddingError> EmbeddingService::ensureLoaded()
{
    // The call that met the failure gets its exact reason from below; those after it end here
    // without touching the disk again.
    if (m_loadFailed)
        return EmbeddingError{EmbeddingError::Kind::NotReady, {}};
    if (m_isLoaded)
        return {};
    auto loaded = load();
    if (!loaded.ok()) {
        m_loadFailed = true;
        kLog.warning(QStringLiteral("Load failed permanently: ") + loaded.reason().logText());
    }
    return loaded;
}

::Result<void, EmbeddingError> EmbeddingService::load()
{
    // Tested apart from loading so that an absent model is reported as not found and a damaged one
    // as unusable.
    if (!QFileInfo(modelWeights()).isFile())
        return EmbeddingError{EmbeddingError::Kind::ModelNotFound, {}};
    auto model = BertEncoder::load(modelFolder());
    if (!model.ok())
        return EmbeddingError{EmbeddingError::Kind::ModelUnusable, model.error()};
    m_model = std::move(model).value();

    if (!QFileInfo(tokenizerFolder()).isDir())
        return EmbeddingError{EmbeddingError::Kind::TokenizerNotFound, {}};
    auto tokenizer = UnigramTokenizer::load(tokenizerFolder());
    if (!tokenizer.ok())
        return EmbeddingError{EmbeddingError::Kind::TokenizerUnusable, tokenizer.error()};
    m_tokenizer = std::move(tokenizer).value();
    // Set last, when both parts are in place. If the tokenizer fails, `m_model` stays filled, but
    // the failure flag keeps embed() from reaching it.
    m_isLoaded = true;
    return {};
}
