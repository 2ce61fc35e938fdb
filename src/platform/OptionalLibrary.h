#pragma once

#include <QString>

// A part of the program kept in a library of its own, so that what it needs is loaded only when it is
// first used. A function of it is looked for in the process first (where the library is linked in, as
// in the tests), then in lib<name>.so in the program's library folder (../lib/brindlow beside the
// program). A loaded library stays for the rest of the run. GUI thread only.
namespace OptionalLibrary {

using Function = void (*)();

// The function, or nullptr when the library cannot be loaded or lacks it; the reason is logged once.
Function function(const QString& library, const char* name);

// Where lib<name>.so is looked for.
QString libraryPath(const QString& library);

}  // namespace OptionalLibrary
