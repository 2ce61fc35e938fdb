/*
 * Keeps the state of one drag in function-local statics shared by the whole process; begin() ends
 * any earlier session first.
 */
#include "FileDragSession.h"

#include <QCoreApplication>

QList<QUrl> FileDragSession::draggedURLs()
{
    return urls();
}

void FileDragSession::begin(const QList<QUrl>& draggedUrls, QObject* mouseUpMonitor)
{
    end();
    urls() = draggedUrls;
    monitor() = mouseUpMonitor;
}

void FileDragSession::end()
{
    urls().clear();
    if (QObject* installed = monitor()) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(installed);
        // Deferred, because end() may be running inside this very filter's event handling.
        installed->deleteLater();
    }
    monitor() = nullptr;
}

QList<QUrl>& FileDragSession::urls()
{
    static QList<QUrl> dragged;
    return dragged;
}

QPointer<QObject>& FileDragSession::monitor()
{
    static QPointer<QObject> installed;
    return installed;
}
