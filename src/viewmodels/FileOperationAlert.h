#pragma once

#include <QString>

// A file operation of the tree that failed, as the window tells it: the kind picks the alert's title,
// `message` is its text (one line per item for moves and trash).
struct FileOperationAlert {
    enum class Kind { MoveFailed, TrashFailed, Rename, CopyIncomplete };
    Kind kind = Kind::MoveFailed;
    QString message;

    bool operator==(const FileOperationAlert& other) const { return kind == other.kind && message == other.message; }
    bool operator!=(const FileOperationAlert& other) const { return !(*this == other); }
};
