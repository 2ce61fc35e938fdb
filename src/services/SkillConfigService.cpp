#include "SkillConfigService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString skillFileName = QStringLiteral("SKILL.md");

// Something (a file, a folder or a link, even a dangling one) is at `path`.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// `path` is `folder` or lies below it, compared by whole path components.
bool isInside(const QString& path, const QString& folder)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanFolder = QDir::cleanPath(folder);
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

// A real folder (not a link to one) that holds a `SKILL.md` file.
bool isSkillFolder(const QFileInfo& entry)
{
    return !entry.isSymLink() && entry.isDir()
        && QFileInfo(entry.absoluteFilePath() + QLatin1Char('/') + skillFileName).isFile();
}

void makeLink(const QString& target, const QString& linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QFile::link(QDir::cleanPath(QFileInfo(target).absoluteFilePath()), linkPath);
}

}  // namespace

bool SkillConfigService::isUsableFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString SkillConfigService::userClaudeSkillsFolder()
{
    return QDir::homePath() + QStringLiteral("/.claude/skills");
}

QString SkillConfigService::userCodexSkillsFolder()
{
    return QDir::homePath() + QStringLiteral("/.codex/skills");
}

void SkillConfigService::syncSkillToCodex(const QString& skillDir, const QString& skillName) const
{
    if (!isUsableFolderName(skillName))
        return;
    const QString codexFolder = userCodexSkillsFolder();
    const QString linkPath = codexFolder + QLatin1Char('/') + skillName;
    if (occupied(linkPath) || isInside(skillDir, codexFolder))
        return;
    makeLink(skillDir, linkPath);
}

void SkillConfigService::syncAllSkillsToCodex() const
{
    const QDir claudeFolder(userClaudeSkillsFolder());
    if (!claudeFolder.exists())
        return;
    const auto entries = claudeFolder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (isSkillFolder(entry))
            syncSkillToCodex(entry.absoluteFilePath(), entry.fileName());
    }
}

void SkillConfigService::unsyncAllSkillsFromCodex() const
{
    const QDir codexFolder(userCodexSkillsFolder());
    if (!codexFolder.exists())
        return;
    const QString claudeFolder = QDir::cleanPath(userClaudeSkillsFolder());
    const auto entries =
        codexFolder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink())
            continue;
        // A link to a folder such as `~/.claude/skills-old/x` is not one of ours.
        const QString destination = QDir::cleanPath(entry.symLinkTarget());
        if (destination.startsWith(claudeFolder + QLatin1Char('/')))
            QFile::remove(entry.absoluteFilePath());
    }
}
