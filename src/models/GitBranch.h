#pragma once

#include <QString>

// One local or remote branch for the branch selector. Equal when every field is.
struct GitBranch {
    // The full reference name, for example refs/heads/main.
    QString fullRef;
    QString name;

    bool operator==(const GitBranch& other) const { return fullRef == other.fullRef && name == other.name; }
    bool operator!=(const GitBranch& other) const { return !(*this == other); }
};
