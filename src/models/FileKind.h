#pragma once

#include <QString>

// How an open file tab shows its file.
enum class FileKind { Text, Image, Video, Audio };

// The kind of a file by its extension (without the dot, any case): the system's file type first, then
// a fixed list of media extensions; anything else, an empty extension included, is text. Source files
// whose extensions also name media types (`ts`, `m`, ...) are always text.
FileKind fileKindFromExtension(const QString& extension);
