#include "window/FirstSessionWarmUp.h"

#include "window/FirstPaint.h"

#include "AgentProcessStatus.h"
#include "commands/TabShortcutKeys.h"
#include "panes/StripTab.h"
#include "terminal/TerminalFont.h"
#include "terminal/TerminalLibrary.h"
#include "terminal/TerminalReserve.h"


#include <QCoreApplication>
#include <QIcon>
#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace {

// Each step on a turn of its own: the window answers and repaints in between, and a session started
// meanwhile waits for one step at most.
void runInTurns(std::shared_ptr<const FirstSessionWarmUp::Steps> steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [steps, next] {
            (*steps)[next]();
            runInTurns(steps, next + 1);
        },
        Qt::QueuedConnection);
}

}  // namespace

FirstSessionWarmUp::Steps FirstSessionWarmUp::steps(TerminalReserve& terminals)
{
    // What these read and match stays cached for the rest of the run.
    return {
        // Loads the emulator's library too, in a turn of its own after the first paint.
        [] { TerminalLibrary::readColorSchemes(); },
        [] {
            // The desktop theme's icons the emulator's search bar asks for.
            for (const char* name : {"dialog-close", "go-previous", "go-next", "preferences-system"})
                QIcon::hasThemeIcon(QString::fromLatin1(name));
        },
        [] {
            TerminalFont::makeGenericFamilyFixedPitch();
            (void)TerminalFont::monospaced(10);
        },
        // The first terminal is kept: the first session takes it.
        [&terminals] { terminals.fill(); },
        [] {
            StripTab tab(QUuid(), nullptr);
            tab.setName(QStringLiteral("Session"));
            tab.setBadge(TabShortcutKeys::text(1));
            tab.setStatus(AgentProcessStatus::waitingForInput());
            tab.ensurePolished();
            tab.adjustSize();
            tab.grab();
        },
    };
}

void FirstSessionWarmUp::whenIdle(TerminalReserve& terminals)
{
    runInTurns(std::make_shared<const Steps>(steps(terminals)));
}

void FirstSessionWarmUp::afterFirstPaint(QWidget& window, TerminalReserve& terminals)
{
    FirstPaint::then(window, [&terminals] { whenIdle(terminals); });
}
