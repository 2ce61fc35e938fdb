#pragma once

#include "Result.h"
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
//
// Front matter comes from files anyone may put into a project, so a text is refused before it can cost
// much: a kilobyte of nested aliases can stand for billions of values, and deep nesting exhausts the
// stack of whatever walks the result.
class YamlLoader {
public:
    // The most UTF-8 bytes a text may have.
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;
    // The deepest nesting of lists and mappings.
    static constexpr int kMaxDepth = 64;
    // The most values a document may hold, each use of an alias counting every value it repeats.
    static constexpr qint64 kMaxValues = 100000;

    // Fails when the text is not valid YAML or passes a limit above, telling where and why.
    static Result<YamlDocument> load(const QString& text);

    // The value that a plain (unquoted) scalar with this text is read as.
    static YamlValue resolvePlainScalar(const QString& text);
};
