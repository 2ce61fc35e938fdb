#pragma once

#include <QString>

// Shows a file in the desktop's file manager with the file selected, or, where the file manager offers
// no such call, opens the folder that holds it. A file that is not there shows nothing.
class FileManagerReveal {
public:
    static void reveal(const QString& filePath);
};
