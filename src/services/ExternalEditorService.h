#pragma once

#include "Result.h"

#include <QList>
#include <QString>

#include <optional>

// The desktop's installed applications as external editors: desktop entries (".desktop" files) found
// in the XDG application folders, looked up by their desktop-file id ("code.desktop"). Reads the
// folders on every call, so an editor installed or removed shows up the next time.
class ExternalEditorService {
public:
    struct Editor {
        QString id;    // the desktop-file id
        QString name;  // the name to show
        QString entryPath;
    };

    // The known editors that are installed, in the table's order.
    static QList<Editor> availableEditors();
    // Every application the user could pick as an editor: the usable entries (not hidden, not shown
    // in menus, no terminal, with Exec) of the application folders, the user's entry of an id before
    // the system's, sorted by name. Reads many files: call it off the GUI thread.
    static QList<Editor> installedApplications();
    // The name to show for a preferred id: the table's name for a known id, else the entry's Name,
    // else "Default"; "Default" with no preference.
    static QString displayName(const std::optional<QString>& id);
    // The installed entry of an id that a terminal-free application can be launched from; none for an
    // unknown id, a hidden entry, a Terminal=true entry or one without Exec.
    static std::optional<Editor> find(const QString& id);
    // Starts the entry's application on the file, without a shell (DesktopEntryExec). Else why not: the
    // entry cannot be used or the program does not start.
    static Result<void> launch(const QString& id, const QString& filePath);
    // Whether handing the file to the desktop's default opener could run it (a desktop entry or an
    // executable file).
    static bool mayRun(const QString& filePath);
};
