#pragma once

#include "YamlValue.h"

#include <QString>
#include <QStringList>

#include <optional>

// The first document of a YAML text, with the source text of its top-level entries so that a writer
// can carry keys it does not understand through unchanged.
struct YamlDocument {
    YamlValue root;
    // When the root is a block mapping: for each entry of root.entries(), the text from its key up to
    // the next key, without trailing blank lines. Empty otherwise.
    QStringList entrySources;
    // Comment lines before the first key of a block mapping.
    QString leadingSource;
};

// Loads YAML text through libyaml into generic values. Plain scalars are typed as in YAML 1.1:
// null (~, null, empty), booleans (true/false, yes/no, on/off in their three spellings), integers
// (decimal, 0x, 0o), floats (including .inf and .nan); everything else, and every quoted or block
// scalar, is a string.
class YamlLoader {
public:
    // Nothing when the text is not valid YAML; `error` then tells where and why.
    static std::optional<YamlDocument> load(const QString& text, QString* error = nullptr);

    // The value that a plain (unquoted) scalar with this text is read as.
    static YamlValue resolvePlainScalar(const QString& text);
};
