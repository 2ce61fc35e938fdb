#pragma once

#include "Project.h"

#include <QList>
#include <QString>

#include <optional>

// What the store knows about the active pane's work, each piece as a plain path or name, empty where
// it has none. The store fills it; the title rule below reads nothing else.
struct WorkContextSources {
    // The working folder of the active pane's selected session, when that session is open.
    QString selectedSessionDirectory;
    // The path of the active pane's selected file, when that file is open.
    QString selectedFilePath;
    // The name of the project the workspace is scoped to.
    QString scopeProjectName;
    // The working folder of the last open session that has one.
    QString lastSessionDirectory;
    // The path of the last open file.
    QString lastOpenFilePath;
};

// The main window's title: the name of what the active pane works on, then " — Brindlow".
class WindowTitle {
public:
    // The first of: the selected session's folder name, the selected file's context, the scoped
    // project's name, the last session's folder name, the last open file's context; else nothing.
    static std::optional<QString> activeWorkContext(const WorkContextSources& sources, const QList<Project>& projects);

    // The project a file lies in, by whole folder names (a project "/x/proj" does not hold
    // "/x/project2/f"): the innermost such project's name, the earlier one in `projects` on a tie;
    // outside every project, the name of the folder that holds the file.
    static QString contextName(const QString& filePath, const QList<Project>& projects);

    static QString title(const std::optional<QString>& context);
};
