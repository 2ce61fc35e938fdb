#include "window/FirstSessionWarmUp.h"

#include "AgentProcessStatus.h"
#include "window/TabShortcutKeys.h"
#include "panes/StripTab.h"
#include "terminal/TerminalReserve.h"

#include <qtermwidget.h>

#include <QCoreApplication>
#include <QMetaObject>

void FirstSessionWarmUp::whenIdle(TerminalReserve& terminals)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&terminals] {
            // What these read and match stays cached for the rest of the run.
            QTermWidget::availableColorSchemes();
            // The first terminal is kept: the first session takes it.
            terminals.fill();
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
