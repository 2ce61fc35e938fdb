#include "window/FirstSessionWarmUp.h"

#include "AgentProcessStatus.h"
#include "window/TabShortcutKeys.h"
#include "panes/StripTab.h"
#include "terminal/IMETerminalView.h"

#include <QCoreApplication>
#include <QMetaObject>

void FirstSessionWarmUp::whenIdle(RuntimeClock& clock)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&clock] {
            // What these read and match stays cached for the rest of the run.
            QTermWidget::availableColorSchemes();
            delete new IMETerminalView(clock);
            StripTab tab(QUuid(), nullptr);
            tab.setName(QStringLiteral("Session"));
            tab.setBadge(TabShortcutKeys::text(1));
            tab.setStatus(AgentProcessStatus::waitingForInput());
            tab.ensurePolished();
            tab.adjustSize();
            tab.grab();
        },
        Qt::QueuedConnection);
}
