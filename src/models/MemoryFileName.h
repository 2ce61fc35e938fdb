#pragma once

#include <QString>

// How memory files are named after their memories, and which files of a memory folder are memories.
namespace MemoryFileName {

// The index every memory folder may hold.
inline constexpr char kIndexFileName[] = "MEMORY.md";

// The letters, marks and numbers of any script, "_" and "-" of the name, in order; nothing else.
QString sanitize(const QString& name);
// The file name of a memory with this name: the sanitised name and ".md". A name that would give a
// hidden file, the index's name or a name the folder listing skips gets a "memory" stem instead.
QString forName(const QString& name);
// True for a memory file: extension exactly "md", not the index, not a note starting with "inbox".
bool isMemoryFile(const QString& fileName);

}  // namespace MemoryFileName
