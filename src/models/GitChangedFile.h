#pragma once

#include <QHashFunctions>
#include <QString>

// One entry of git's short status.
struct GitChangedFile {
    // Git's status code without surrounding spaces: "M", "A", "D", "R", "MM", ... or "??" when untracked.
    QString statusCode;
    // Relative to the repository's top folder, unquoted; a rename is "old -> new".
    QString path;

    const QString& id() const { return path; }

    bool operator==(const GitChangedFile& other) const { return statusCode == other.statusCode && path == other.path; }
    bool operator!=(const GitChangedFile& other) const { return !(*this == other); }
};

inline uint qHash(const GitChangedFile& file, uint seed = 0)
{
    QtPrivate::QHashCombine combine;
    return combine(combine(seed, file.statusCode), file.path);
}
