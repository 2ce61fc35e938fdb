#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "AppPaths.h"
#include "AtomicFile.h"
#include "TypedText.h"
#include "WindowState.h"

#include <QDir>

namespace {

// A new name for every share; the file's folder is this user's own, so no other user can read the
// conversation or put a file in its place.
QString newContextFilePath(const QString& folder)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    return QDir(folder).filePath(QStringLiteral("agent-context-%1.md").arg(token));
}

// Writes the context file, never over an existing one: its path, or none with the reason in `error`.
std::optional<QString> writeContextFile(const QByteArray& content, QString* error)
{
    const QString folder = AppPaths::privateTemporaryDirectory();
    if (folder.isEmpty()) {
        *error = QStringLiteral("there is no private temporary folder; check that $XDG_RUNTIME_DIR or $TMPDIR is a "
                                "folder of your own");
        return std::nullopt;
    }
    const QString path = newContextFilePath(folder);
    AtomicFile::Options options;
    options.createParentDirectories = false;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!AtomicFile::createNew(path, content, error, nullptr, options))
        return std::nullopt;
    return path;
}

}  // namespace

void AppState::shareContext(const QUuid& from, const QUuid& to)
{
    const std::optional<QString> text = m_processManager->getTerminalText(from);
    if (!text) {
        window().setErrorMessage(QStringLiteral("Could not retrieve text from the source session."));
        return;
    }
    const std::optional<AgentSession> source = m_sessionTabs->openTab(from);
    const QString sourceName = source ? source->agentName : QStringLiteral("unknown");
    const std::optional<AgentSession> target = m_sessionTabs->openTab(to);

    const QString content = QStringLiteral("# Conversation with %1\n\n").arg(sourceName) + *text;
    QString writeError;
    const std::optional<QString> path = writeContextFile(content.toUtf8(), &writeError);
    if (!path) {
        window().setErrorMessage(QStringLiteral("Failed to write context file: ") + writeError);
        return;
    }

    if (SessionTerminal* terminal = m_processManager->terminalView(to)) {
        QString message = TypedText::withoutControlCharacters(QStringLiteral("Sharing conversation context from %1. Please read %2 "
                                                                  "and proceed with your work based on the content.")
                                                       .arg(sourceName, *path));
        // A shell would run the sentence as a command line at the line feed; there it waits for the
        // user's own Return.
        if (!target || !target->shellType)
            message += QLatin1Char('\n');
        terminal->sendText(message);
    }

    // A pane selects only its own tabs: the target is shown in its pane, which takes the focus.
    const PaneID paneId = target ? target->paneId : m_panes->activePaneId();
    m_panes->setActivePaneId(paneId);
    m_panes->updatePane(paneId, [&](PaneState& pane) {
        pane.selectedSessionId = to;
        if (target)
            pane.selectedAgentId = target->agentId;
        pane.centerPane = CenterPane::Terminal;
    });
}
