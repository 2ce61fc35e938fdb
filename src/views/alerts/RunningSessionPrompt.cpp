/*
 * Decides whether a session's tab may close, asking the user when the session still runs.
 * closeTab() goes through mayClose(), which agrees without a question unless the session is both
 * running and among the active ones. The question goes to a replacement asker if one is set,
 * otherwise to a modal dialog that blocks until it is answered.
 */
#include "alerts/RunningSessionPrompt.h"

#include "controls/DialogButtons.h"
#include "SessionActions.h"
#include "SessionProcesses.h"
#include "SessionTabsState.h"
#include "language/L10nEnvironment.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// One asker shared by the whole program, empty until setAsker() fills it; an empty std::function
// tests false, which selects the dialog.
RunningSessionPrompt::Asker& customAsker()
{
    static RunningSessionPrompt::Asker asker;
    return asker;
}

bool askWithDialog(QWidget* parent, const AgentSession& session)
{
    const L10n l10n = L10nEnvironment::of(parent);
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(l10n.text(QStringLiteral("Close \"%1\" while it is running?"), QStringLiteral("実行中の「%1」を閉じますか？"))
                    .arg(session.shownName()));
    box.setInformativeText(l10n.text(QStringLiteral("Closing the tab stops what runs in it."),
                                     QStringLiteral("タブを閉じると、その中で実行中の処理は停止します。")));
    QPushButton* close =
        box.addButton(l10n.text(QStringLiteral("Close"), QStringLiteral("閉じる")), QMessageBox::DestructiveRole);
    DialogButtons::addSafeCancel(box, l10n);
    box.exec();
    // Cancel, or closing the box another way, does not match this button and so returns false.
    return box.clickedButton() == close;
}

}  // namespace

bool RunningSessionPrompt::mayClose(QWidget* parent, const SessionProcesses& processes, const SessionTabsState& tabs,
                                    const QUuid& sessionId)
{
    if (!processes.isRunning(sessionId))
        return true;
    // A local copy, so the session found in it stays valid while the dialog runs its own event
    // loop and the store may change.
    const QList<AgentSession> sessions = tabs.activeSessions();
    const auto session = std::find_if(sessions.cbegin(), sessions.cend(),
                                      [&sessionId](const AgentSession& s) { return s.id == sessionId; });
    if (session == sessions.cend())
        return true;
    if (customAsker())
        return customAsker()(parent, *session);
    return askWithDialog(parent, *session);
}

void RunningSessionPrompt::closeTab(QWidget* parent, const SessionProcesses& processes, const SessionTabsState& tabs,
                                    SessionActions& actions, const QUuid& sessionId)
{
    if (mayClose(parent, processes, tabs, sessionId))
        actions.closeTab(sessionId);
}

void RunningSessionPrompt::setAsker(Asker asker)
{
    customAsker() = std::move(asker);
}
