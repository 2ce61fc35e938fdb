/*
 * Fills a schedule's menu with entries that act later, on click. The schedule is captured by copy,
 * as its id or whole, so the reference passed in may end first; the store and clock are captured
 * as pointers and must outlive the menu's entries.
 */
#include "ScheduleContextMenu.h"

#include "RuntimeClock.h"
#include "AgentSchedule.h"
#include "L10n.h"
#include "ScheduleActions.h"

#include <QMenu>

void ScheduleContextMenu::populate(QMenu& menu, const AgentSchedule& schedule, ScheduleActions& schedules,
                                   RuntimeClock& clock, const L10n& l10n, const Actions& actions)
{
    const QUuid id = schedule.id;
    ScheduleActions* scheduleActions = &schedules;
    RuntimeClock* clockRef = &clock;
    menu.addAction(l10n.text(QStringLiteral("Run Now"), QStringLiteral("今すぐ実行")), [scheduleActions, id] { scheduleActions->runNow(id); });
    menu.addSeparator();
    // The state is read once, so label and effect agree: an entry labelled Disable sets false even
    // if the schedule was switched off while the menu stood open.
    const bool enabled = schedule.isEnabled;
    menu.addAction(enabled ? l10n.text(QStringLiteral("Disable"), QStringLiteral("無効化"))
                           : l10n.text(QStringLiteral("Enable"), QStringLiteral("有効化")),
                   [scheduleActions, id, enabled] { scheduleActions->setEnabled(id, !enabled); });
    menu.addAction(l10n.text(QStringLiteral("Edit"), QStringLiteral("編集")), [actions, schedule] { actions.edit(schedule); });
    if (actions.offersDuplicate) {
        menu.addAction(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製")),
                       [scheduleActions, clockRef, id] { scheduleActions->duplicateSchedule(id, clockRef->now()); });
    }
    menu.addSeparator();
    menu.addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), [actions, schedule] { actions.remove(schedule); });
}
