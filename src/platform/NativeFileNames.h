#pragma once

#include <QString>

// File names on Linux are bytes, and not every name is UTF-8. Qt turns names into text through the
// locale's codec, which makes a name that is not UTF-8 into text that names no file, and its folder
// listings leave such names out. install() makes that codec UTF-8 that keeps each byte which is not
// part of a UTF-8 character as a code point of its own (U+DC80 to U+DCFF, which no UTF-8 text holds),
// so that every name read from the disk names the same file when it goes back to the disk. Text that
// is UTF-8 reads and writes exactly as before.
namespace NativeFileNames {

// Once, before anything reads file names (the program's and the test programs' start).
void install();

// The name as people read it: each kept byte shown as the replacement character.
QString shown(const QString& name);

}  // namespace NativeFileNames
