#pragma once

#include <QString>

// Shows a file or folder selected in the desktop's file manager; where the desktop offers no way to
// select it, its enclosing folder is opened instead. Failures are not reported.
class FileManagerReveal {
public:
    static void reveal(const QString& path);
};
