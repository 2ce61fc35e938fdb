#pragma once

#include "ProjectSelection.h"

#include <QList>
#include <QString>

// The workspace scope the application opens with, kept in the "initialProjectSelection" setting as
// "home", "all" or the folder path of a project. It is read once, while the store starts; with nothing
// stored the application opens in "all".
class StartupProjectChoice {
public:
    static const QString home;
    static const QString all;

    // The stored form of a project: the plain (not percent-encoded) path of its folder URL, which ends
    // in "/".
    static QString storedValue(const Project& project);
    // The stored form of a folder chosen by hand: the one a project of that folder has.
    static QString storedValueForFolder(const QString& folderPath);
    // The name a stored folder is shown by: its last path component.
    static QString folderName(const QString& stored);

    // The scope a stored value opens: "home" and "all" their own, a path the first registered project
    // with exactly that stored form, anything else "all".
    static ProjectSelection selection(const QString& stored, const QList<Project>& projects);
    // Whether the stored value is a folder that is neither "home", "all" nor a registered project's.
    static bool isBrowsedPath(const QString& stored, const QList<Project>& projects);
};
