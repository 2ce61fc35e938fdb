#pragma once

#include "YamlValue.h"

#include <QString>
#include <QStringList>

// Hand-built YAML for definition files. Every value is written so that YamlLoader reads back exactly
// the value that was written: text that a plain scalar would change (a line break, ": ", a leading
// quote or `#`, a word read as a boolean or number, ...) is double-quoted with escapes.
class YamlWriter {
public:
    // True when `text` written unquoted after "key: " or "- " is read back as this same string.
    static bool isSafePlain(const QString& text);
    // `text` in double quotes, with backslashes, double quotes and control characters escaped.
    static QString doubleQuoted(const QString& text);
    // `text` as it stands when that is safe, else double-quoted.
    static QString scalar(const QString& text);
    // The definition files' rule for free text (descriptions, flags, commands): double-quoted when it
    // holds a colon, a number sign or a double quote or begins or ends with a space, and whenever it
    // would not read back as itself.
    static QString freeText(const QString& text);

    // `key: value` in block style; nested lines are indented by two spaces per level.
    static QStringList entryLines(const QString& key, const YamlValue& value);
};
