/*
 * Answers requests that come in through the session control server. The server's callback passes a
 * request to one dispatcher, which picks a handler by the command string. Opening and previewing
 * take the reply callback along, because their answer is given from the completion of a file open,
 * while the status and add-project handlers return a response that the dispatcher sends at once.
 * Optional text fields are turned into empty strings or nullopt by small helpers, so the handlers
 * test one kind of absence.
 */
#include "AppState.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"

#include "AgentProcessManager.h"
#include "SessionControlServer.h"
#include "UuidText.h"
#include "FileOperations.h"
#include "FileTreeActions.h"
#include "WorkspaceScope.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// An absent field and an empty one both come out as an empty string, so a caller that tests
// isEmpty() rejects the two alike.
QString text(const std::optional<std::string>& field)
{
    return field ? QString::fromStdString(*field) : QString();
}

// A request without a session gives nullopt. For a field that was sent the parser decides, so
// callers have to handle nullopt in that case too.
std::optional<QUuid> sessionIdOf(const SessionControlRequest& request)
{
    return request.sourceSessionId ? UuidText::parse(QString::fromStdString(*request.sourceSessionId)) : std::nullopt;
}

SessionControlResponse failure(const QString& message)
{
    return SessionControlResponse::failure(message.toStdString());
}

// QFileInfo resolves a relative path against this process's working directory: with `/work` as
// that directory, `notes/a.md` becomes the URL of `/work/notes/a.md`.
QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void AppState::setupSessionControlServer()
{
    // A QPointer turns null when its object is destroyed, so a request that arrives after that is
    // refused instead of being passed to an object that is gone.
    QPointer<AppState> store(this);
    m_sessionControlServer->onRequest = [store](const SessionControlRequest& request,
                                                const SessionControlServer::Reply& reply) {
        if (!store) {
            reply(SessionControlResponse::failure("Brindlow is shutting down"));
            return;
        }
        store->handleSessionControlRequest(request, reply);
    };
    // Started after onRequest is set, so that no request can come in while there is nothing to
    // take it.
    m_sessionControlServer->start();
}

// Commands are compared exactly, including case: `Open` is answered with a failure that names it
// as unknown.
void AppState::handleSessionControlRequest(const SessionControlRequest& request,
                                           const std::function<void(const SessionControlResponse&)>& reply)
{
    if (request.command == "split")
        handleSessionSplitRequest(request, reply);
    else if (request.command == "open")
        handleOpenFileRequest(request, reply);
    else if (request.command == "preview")
        handlePreviewRequest(request, reply);
    else if (request.command == "status")
        reply(handleStatusHookRequest(request));
    else if (request.command == "add-project")
        reply(handleAddProjectRequest(request));
    else
        reply(SessionControlResponse::failure("unknown command '" + request.command + "'"));
}

void AppState::handleOpenFileRequest(const SessionControlRequest& request,
                                     const std::function<void(const SessionControlResponse&)>& reply)
{
    const QString path = text(request.path);
    if (path.isEmpty())
        return reply(failure(QStringLiteral("a file path is required")));
    const QFileInfo info(path);
    if (!info.exists())
        return reply(failure(QStringLiteral("file not found: ") + path));
    if (info.isDir())
        return reply(failure(QStringLiteral("path is a directory, not a file: ") + path));
    // Holds copies of the reply and the path, since it may run after this method has returned.
    // Reasons without a message of their own here pass on the error text of the open.
    const FileOperations::FileOpenDone done = [reply, path](const Result<void, FileReadError>& opened) {
        if (opened.ok())
            reply(SessionControlResponse::success());
        else if (opened.reason().reason == FileReadError::Reason::NotUtf8)
            reply(failure(QStringLiteral("cannot display this file (not UTF-8 text or previewable media): ") + path));
        else if (opened.reason().reason == FileReadError::Reason::Missing)
            reply(failure(QStringLiteral("file not found: ") + path));
        else
            reply(failure(opened.error()));
    };
    // An absent `beside` counts as false. The session id matters for the first branch alone, and
    // it may be nullopt there.
    if (request.beside.value_or(false))
        files().openFileBesideSession(fileUrl(path), sessionIdOf(request), done);
    else
        files().openFile(fileUrl(path), done);
}

void AppState::handlePreviewRequest(const SessionControlRequest& request,
                                    const std::function<void(const SessionControlResponse&)>& reply)
{
    // The agent tool's hook sends this after each write; whether anything could be shown is not its
    // concern, so only a missing file, or one that was refused rather than read, is a failure. A folder
    // shows nothing, as a binary file does.
    const QString path = text(request.path);
    // What the agent wrote, made or removed shows in the file tree and the git bar without a click.
    fileActions().followDisk();
    // The file may be anywhere in the repository, or its removal may be what was reported.
    if (!path.isEmpty())
        m_git.refreshStatusSoon();
    // Tested after the refreshes above, so the report of a removed file still updates the tree and
    // the git state although its answer is a failure.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return reply(failure(QStringLiteral("file not found")));
    const bool folder = QFileInfo(path).isDir();
    // A file that disappears between the test above and the read still ends as a failure, through
    // Missing. A refusal is a failure for a file and a success for a folder, and other read errors
    // count as success.
    files().openFileBesideSession(fileUrl(path), sessionIdOf(request), [reply, folder](const Result<void, FileReadError>& opened) {
        if (!opened.ok() && opened.reason().reason == FileReadError::Reason::Missing)
            reply(failure(QStringLiteral("file not found")));
        else if (!opened.ok() && opened.reason().isRefusal() && !folder)
            reply(failure(opened.error()));
        else
            reply(SessionControlResponse::success());
    });
}

SessionControlResponse AppState::handleStatusHookRequest(const SessionControlRequest& request)
{
    // A session id that does not parse is rejected with the same message as one that was not sent.
    const std::optional<QUuid> sessionId = sessionIdOf(request);
    if (!sessionId || !request.hookEvent)
        return failure(QStringLiteral("session id and hook event are required"));
    // A list that was not sent stays nullopt, while an empty one becomes an empty list, so
    // applyStatusHook receives two different values for the two cases.
    std::optional<QStringList> backgroundTasks;
    if (request.backgroundTasks) {
        backgroundTasks = QStringList();
        for (const std::string& task : *request.backgroundTasks)
            backgroundTasks->append(QString::fromStdString(task));
    }
    // Calling text() alone would turn a missing type into an empty string and lose the difference.
    const std::optional<QString> notificationType =
        request.notificationType ? std::optional<QString>(text(request.notificationType)) : std::nullopt;
    m_processManager->applyStatusHook(*sessionId, text(request.hookEvent), notificationType, backgroundTasks);
    return SessionControlResponse::success();
}

SessionControlResponse AppState::handleAddProjectRequest(const SessionControlRequest& request)
{
    const QString path = text(request.path);
    if (path.isEmpty())
        return failure(QStringLiteral("a directory path is required"));
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("directory not found: ") + path);
    if (!info.isDir())
        return failure(QStringLiteral("path is a file, not a directory: ") + path);
    SessionControlResponse response = SessionControlResponse::success();
    // Registering a known project again is answered as a success. A false result from the
    // registration sets the flag to true.
    response.alreadyRegistered = !scope().registerProjectIfNeeded(info.absoluteFilePath());
    return response;
}
