#pragma once

#include "Skill.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"

#include <QString>

#include <variant>

// How the skill inspector shows one file of a skill's folder: a symbol and colour by the file's kind
// (its extension, in any case) and its path below the skill folder.
class BundledFileLook {
public:
    using Colour = std::variant<SystemColors::Name, AppColors::Name>;

    static QString symbol(const QString& filePath);
    static Colour colour(const QString& filePath);
    // "scripts/run.sh" for a file below the skill's folder; the bare file name for a skill without a
    // file or a file outside its folder.
    static QString relativePath(const QString& filePath, const Skill& skill);
};
