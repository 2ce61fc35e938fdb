#include "AppState.h"

#include "AgentProcessManager.h"
#include "SessionControlServer.h"
#include "UuidText.h"

#include <QFileInfo>
#include <QPointer>

namespace {

QString text(const std::optional<std::string>& field)
{
    return field ? QString::fromStdString(*field) : QString();
}

std::optional<QUuid> sessionIdOf(const SessionControlRequest& request)
{
    return request.sourceSessionId ? UuidText::parse(QString::fromStdString(*request.sourceSessionId)) : std::nullopt;
}

SessionControlResponse failure(const QString& message)
{
    return SessionControlResponse::failure(message.toStdString());
}

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void AppState::setupSessionControlServer()
{
    QPointer<AppState> store(this);
    m_sessionControlServer->onRequest = [store](const SessionControlRequest& request,
                                                const SessionControlServer::Reply& reply) {
        reply(store ? store->handleSessionControlRequest(request)
                    : SessionControlResponse::failure("Brindlow is shutting down"));
    };
    m_sessionControlServer->start();
}

SessionControlResponse AppState::handleSessionControlRequest(const SessionControlRequest& request)
{
    if (request.command == "split")
        return handleSessionSplitRequest(request);
    if (request.command == "open")
        return handleOpenFileRequest(request);
    if (request.command == "preview")
        return handlePreviewRequest(request);
    if (request.command == "status")
        return handleStatusHookRequest(request);
    if (request.command == "add-project")
        return handleAddProjectRequest(request);
    return SessionControlResponse::failure("unknown command '" + request.command + "'");
}

SessionControlResponse AppState::handleOpenFileRequest(const SessionControlRequest& request)
{
    const QString path = text(request.path);
    if (path.isEmpty())
        return failure(QStringLiteral("a file path is required"));
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("file not found: ") + path);
    if (info.isDir())
        return failure(QStringLiteral("path is a directory, not a file: ") + path);
    const QUrl url = fileUrl(path);
    if (request.beside.value_or(false))
        openFileBesideSession(url, sessionIdOf(request));
    else
        openFile(url);
    for (const OpenFile& file : m_openFiles) {
        if (file.url == url)
            return SessionControlResponse::success();
    }
    return failure(QStringLiteral("cannot display this file (not UTF-8 text or previewable media): ") + path);
}

SessionControlResponse AppState::handlePreviewRequest(const SessionControlRequest& request)
{
    // The agent tool's hook sends this after each write; whether anything could be shown is not its
    // concern, so only a missing file is a failure.
    const QString path = text(request.path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return failure(QStringLiteral("file not found"));
    openFileBesideSession(fileUrl(path), sessionIdOf(request));
    return SessionControlResponse::success();
}

SessionControlResponse AppState::handleStatusHookRequest(const SessionControlRequest& request)
{
    const std::optional<QUuid> sessionId = sessionIdOf(request);
    if (!sessionId || !request.hookEvent)
        return failure(QStringLiteral("session id and hook event are required"));
    std::optional<QStringList> backgroundTasks;
    if (request.backgroundTasks) {
        backgroundTasks = QStringList();
        for (const std::string& task : *request.backgroundTasks)
            backgroundTasks->append(QString::fromStdString(task));
    }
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
    response.alreadyRegistered = !registerProjectIfNeeded(info.absoluteFilePath());
    return response;
}
