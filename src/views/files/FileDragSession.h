#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

// The files being dragged out of the file tree. A drop target inside Brindlow reads them when the
// drag's own data names no files.
class FileDragSession {
public:
    static QList<QUrl> draggedURLs();
    // Called by the file tree when a drag of its items begins. `mouseUpMonitor`, when given, is an
    // application event filter the tree installed to end the session; end() removes and deletes it.
    static void begin(const QList<QUrl>& urls, QObject* mouseUpMonitor = nullptr);
    // Forgets the dragged files and the monitor.
    static void end();

private:
    static QList<QUrl>& urls();
    static QPointer<QObject>& monitor();
};
