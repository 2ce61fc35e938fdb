/*
 * Asks the desktop's file manager over the session bus to show a file, without blocking for the
 * answer. With no bus, or on an error reply, it opens the containing folder instead, and if that
 * fails too it logs a warning.
 */
#include "controls/FileManagerReveal.h"

#include "Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

const Logger kLog(QStringLiteral("FileManagerReveal"));

void openFolderOf(const QString& filePath)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath())))
        kLog.warning(QStringLiteral("No file manager could show %1").arg(filePath));
}

}  // namespace

void FileManagerReveal::reveal(const QString& filePath)
{
    const QFileInfo file(filePath);
    // exists() follows links, so a link with a missing target needs the second test to be shown.
    if (!file.exists() && !file.isSymLink())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList {QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(filePath);
        return;
    }
    // The watcher has no parent, so the handler must free it, deferred because its own signal is
    // still running. The path is captured by copy, since reveal() has returned by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, filePath] {
        const QDBusPendingReply<> reply = *watcher;
        if (reply.isError())
            openFolderOf(filePath);
        watcher->deleteLater();
    });
}
