#pragma once

#include <QString>

namespace FullTextQuery {

// A free text as an FTS5 match expression: each white-space separated piece, its double quotes removed,
// becomes one quoted phrase, so operators and column filters typed by the user stay plain words; the
// phrases are joined with " OR ". Empty when the text has no pieces.
QString matchExpression(const QString& text);

}  // namespace FullTextQuery
