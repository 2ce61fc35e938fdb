#pragma once

#include "YamlValue.h"

#include <QString>

// A front-matter key that a definition writer has no line of its own for (`hooks`, keys of newer tool
// versions, the user's own keys). It is carried from the read to the next write so a save loses nothing.
struct FrontmatterKey {
    QString key;
    YamlValue value;
    // The key's lines as they stood in the file (from the key to the next key); empty when unknown,
    // and then the value is written in block style instead.
    QString source;

    bool operator==(const FrontmatterKey& other) const
    {
        return key == other.key && value == other.value && source == other.source;
    }
};
