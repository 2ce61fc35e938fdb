#pragma once

#include <QByteArray>
#include <QString>

// How an open file tab shows its file.
enum class FileKind { Text, Image, Video, Audio };

// The kind of a file by its extension (without the dot, any case): the system's file type first, then
// a fixed list of media extensions; anything else, an empty extension included, is text. Source files
// whose extensions also name media types (`ts`, `m`, ...) are always text.
FileKind fileKindFromExtension(const QString& extension);

// The kind of a file with this extension whose first bytes are `head`. The type database files many
// extensions under media that source files use too (`go.mod`, `.it`, `.xm`, ...): a media kind that only
// the database gave is taken back to text when the head reads as text (UTF-8 without NUL bytes), so that
// a source file always opens as text. Extensions of the fixed media lists keep their kind.
FileKind fileKindFromExtensionAndHead(const QString& extension, const QByteArray& head);
