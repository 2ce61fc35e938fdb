/*
 * Converts project records to and from JSON and reduces folder paths to a form that can be
 * compared as text. Reading goes from decodeList() through fromJson() for each element, writing
 * from encodeList() through toJson(). Folder comparison passes both sides through
 * standardizedPath(), so differences in spelling such as a trailing slash do not matter.
 */
#include "Project.h"

#include "JsonDate.h"
#include "UuidText.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

QUrl Project::directoryUrl(const QString& folderPath)
{
    QString path = folderPath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path);
}

QString Project::standardizedPath(const QString& folderPath)
{
    // An empty path has to stay empty, because resolving it would yield the current directory and
    // make it look like a real folder.
    if (folderPath.isEmpty())
        return QString();
    // The clean-up works on the text alone and does not resolve symbolic links. A relative path
    // depends on the process's current directory at the time of the call.
    return QDir::cleanPath(QDir::isAbsolutePath(folderPath) ? folderPath : QDir::current().absoluteFilePath(folderPath));
}

QString Project::folderPath() const
{
    return standardizedPath(directoryPath.toLocalFile());
}

bool Project::isFolder(const QString& folderPath) const
{
    const QString own = this->folderPath();
    // A URL that is not a local file yields an empty path; the first test keeps such a project
    // from matching an empty argument.
    return !own.isEmpty() && own == standardizedPath(folderPath);
}

QJsonObject Project::toJson() const
{
    return QJsonObject {
        {QStringLiteral("id"), UuidText::format(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("directoryPath"), directoryPath.toString(QUrl::FullyEncoded)},
        {QStringLiteral("lastOpenedAt"), JsonDate::toReferenceSeconds(lastOpenedAt)},
    };
}

std::optional<Project> Project::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue directory = object.value(QStringLiteral("directoryPath"));
    const QJsonValue lastOpened = object.value(QStringLiteral("lastOpenedAt"));
    if (!id.isString() || !name.isString() || !directory.isString() || !lastOpened.isDouble())
        return std::nullopt;
    const auto uuid = UuidText::parse(id.toString());
    // Strict parsing makes malformed URL text invalid instead of letting QUrl repair it, so the
    // check below can refuse it.
    const QUrl url(directory.toString(), QUrl::StrictMode);
    if (!uuid || !url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return Project {*uuid, name.toString(), url, JsonDate::fromReferenceSeconds(lastOpened.toDouble())};
}

QByteArray Project::encodeList(const QList<Project>& projects)
{
    QJsonArray array;
    for (const Project& project : projects)
        array.append(project.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Result<QList<Project>> Project::decodeList(const QByteArray& json, int* skipped)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Failure(error.errorString());
    if (!document.isArray())
        return Failure(QStringLiteral("the file does not hold a list of projects"));
    QList<Project> projects;
    int failures = 0;
    // A bad element costs only itself, and the good ones keep their order.
    for (const QJsonValue& element : document.array()) {
        if (const auto project = fromJson(element))
            projects.append(*project);
        else
            ++failures;
    }
    // Written only on success; after either failure above the caller's variable still holds its
    // old value.
    if (skipped)
        *skipped = failures;
    return projects;
}

uint qHash(const Project& project, uint seed)
{
    // Uses the same four fields as equality, so equal projects hash alike.
    return qHash(project.id, seed) ^ qHash(project.name) ^ qHash(project.directoryPath)
        ^ qHash(project.lastOpenedAt);
}
