#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// A registered project folder. Equal when all four fields are.
struct Project {
    QUuid id;
    QString name;
    // The folder as a file URL; made from a path by directoryUrl(), which ends it in "/".
    QUrl directoryPath;
    QDateTime lastOpenedAt;

    static QUrl directoryUrl(const QString& folderPath);
    // A folder path in the one form in which folders are compared: absolute, without "." or ".."
    // parts and without a trailing "/" (so "/w/app/" and "/w/app" are the same folder).
    static QString standardizedPath(const QString& folderPath);

    // The project's folder as a standardised plain path.
    QString folderPath() const;
    // Whether the project's folder is `folderPath`, both standardised.
    bool isFolder(const QString& folderPath) const;

    // {"id": upper-case UUID, "name", "directoryPath": file URL text, "lastOpenedAt": seconds since 2001}.
    QJsonObject toJson() const;
    // Nothing when a key is missing or holds another form; other keys are ignored.
    static std::optional<Project> fromJson(const QJsonValue& value);

    // A compact JSON array of the projects in list order.
    static QByteArray encodeList(const QList<Project>& projects);
    // The projects of a JSON array, skipping (and counting in `skipped`) elements that do not decode;
    // a failure that says why when the text is not a JSON array.
    static Result<QList<Project>> decodeList(const QByteArray& json, int* skipped = nullptr);

    bool operator==(const Project& other) const
    {
        return id == other.id && name == other.name && directoryPath == other.directoryPath
            && lastOpenedAt == other.lastOpenedAt;
    }
    bool operator!=(const Project& other) const { return !(*this == other); }
};

uint qHash(const Project& project, uint seed = 0);
