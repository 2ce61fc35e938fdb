#include "TerminalLibrary.h"

#include "IMETerminalView.h"
#include "OptionalLibrary.h"
#include "files/FileDragSession.h"

#include <QDropEvent>
#include <QMimeData>

namespace TerminalLibrary {

namespace {

OptionalLibrary::Function function(const char* name)
{
    return OptionalLibrary::function(QStringLiteral("brindlow_terminal"), name);
}

}  // namespace

IMETerminalView* makeTerminal(RuntimeClock& clock)
{
    const auto make = reinterpret_cast<TerminalMaker>(function(terminalMakerName));
    return make ? make(clock) : nullptr;
}

void readColorSchemes()
{
    if (const auto read = reinterpret_cast<ColorSchemeReader>(function(colorSchemeReaderName)))
        read();
}

IMETerminalView* terminalOf(QObject* object)
{
    // Asked by name: a cast through the class's meta-object would link the emulator's.
    return object && object->inherits("IMETerminalView") ? static_cast<IMETerminalView*>(object) : nullptr;
}

}  // namespace TerminalLibrary

// Here rather than in the library: a drag over a pane is answered before any terminal is made.
bool IMETerminalView::offersFiles(const QDropEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        return true;
    return event->source() && !FileDragSession::draggedURLs().isEmpty();
}
