/*
 * Words each embedding failure twice, once for the user and once for the log. Only the two
 * "unusable" kinds carry a `detail`, which message() sets inside a sentence and logText() returns
 * bare; for the other kinds it is ignored. failureOf() turns the error into the general Failure
 * with the user's wording.
 */
#include "EmbeddingError.h"

QString EmbeddingError::message() const
{
    switch (kind) {
    case Kind::ModelNotFound:
        return QStringLiteral("MultilingualE5Small not found in app bundle");
    case Kind::TokenizerNotFound:
        return QStringLiteral("e5_tokenizer directory not found in app bundle");
    case Kind::NotReady:
        return QStringLiteral("EmbeddingService not initialized");
    case Kind::InvalidOutput:
        return QStringLiteral("CoreML model returned unexpected output");
    case Kind::ModelUnusable:
        // A full stop follows the inserted detail, so the detail should not end with one.
        return QStringLiteral("The embedding model cannot be loaded: %1. Replace the files in "
                              "share/brindlow/MultilingualE5Small and restart Brindlow.").arg(detail);
    case Kind::TokenizerUnusable:
        return QStringLiteral("The embedding tokenizer cannot be loaded: %1. Replace the files in "
                              "share/brindlow/e5_tokenizer and restart Brindlow.").arg(detail);
    }
    // Reached only if `kind` holds a value outside the enumeration. Without a `default` label,
    // compilers can warn about a kind the switch lacks.
    return QString();
}

QString EmbeddingError::logText() const
{
    switch (kind) {
    case Kind::ModelNotFound:
        return QStringLiteral("modelNotFound");
    case Kind::TokenizerNotFound:
        return QStringLiteral("tokenizerNotFound");
    case Kind::NotReady:
        return QStringLiteral("notReady");
    case Kind::InvalidOutput:
        return QStringLiteral("invalidOutput");
    case Kind::ModelUnusable:
    case Kind::TokenizerUnusable:
        return detail;
    }
    return QString();
}

Failure failureOf(const EmbeddingError& error)
{
    return Failure(error.message());
}
