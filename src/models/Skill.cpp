/*
 * Answers questions about one skill record: where its folder is, whether two records hold the same
 * definition, and which files lie beside its `SKILL.md`. The file listing walks the disk at every
 * call and keeps no result in the record.
 */
#include "Skill.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

QString Skill::folderPath() const
{
    return filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath();
}

bool Skill::contentEquals(const Skill& other) const
{
    return name == other.name && description == other.description && content == other.content
        && sortOrder == other.sortOrder && disableModelInvocation == other.disableModelInvocation
        && userInvocable == other.userInvocable && allowedTools == other.allowedTools && model == other.model
        && effort == other.effort && context == other.context && agentType == other.agentType
        && argumentHint == other.argumentHint;
}

QStringList Skill::bundledFiles() const
{
    if (filePath.isEmpty())
        return {};
    QStringList files;
    // Without QDir::Hidden neither hidden files nor hidden folders are listed or entered; without
    // FollowSymlinks a linked folder is not entered.
    QDirIterator it(folderPath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The name is tested at every depth, so a `SKILL.md` in a subfolder is left out too.
        if (!info.isSymLink() && info.isFile() && info.fileName() != QLatin1String("SKILL.md"))
            files.append(info.filePath());
    }
    std::sort(files.begin(), files.end());
    return files;
}

uint qHash(const Skill& skill, uint seed)
{
    // Hashes the id alone, in step with operator==, so equal records get equal hashes.
    return qHash(skill.id, seed);
}
