#pragma once

class IMETerminalView;
class QObject;
class RuntimeClock;

// The session terminal kept in a library of its own (OptionalLibrary) with the emulator it is built
// on, so that the emulator is loaded after the window is on screen (FirstSessionWarmUp) or with the
// first session, rather than at start. The program reaches a terminal only through its virtual
// functions and Qt's, so that it links nothing of the emulator.
namespace TerminalLibrary {

// A new session terminal, owned by the caller; null where the library cannot be loaded (the reason
// is logged).
IMETerminalView* makeTerminal(RuntimeClock& clock);
// Loads the library and reads the emulator's colour schemes, which stay cached for the run.
void readColorSchemes();
// The session terminal that `object` is, or null.
IMETerminalView* terminalOf(QObject* object);

// What the library exports.
using TerminalMaker = IMETerminalView* (*)(RuntimeClock& clock);
using ColorSchemeReader = void (*)();
inline constexpr char terminalMakerName[] = "brindlowMakeTerminal";
inline constexpr char colorSchemeReaderName[] = "brindlowReadTerminalColorSchemes";

}  // namespace TerminalLibrary
