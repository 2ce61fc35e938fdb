#pragma once

// How an open file tab shows its file.
enum class FileKind { Text, Image, Video, Audio };
