#pragma once

#include <QString>

// One entry of git's short status. Equal when both fields are.
struct GitChangedFile {
    // Git's status code without surrounding spaces, for example "M" or "??".
    QString statusCode;
    // The path relative to the repository's top folder.
    QString path;

    bool operator==(const GitChangedFile& other) const { return statusCode == other.statusCode && path == other.path; }
    bool operator!=(const GitChangedFile& other) const { return !(*this == other); }
};
