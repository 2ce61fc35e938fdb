/*
 * Turns the raw text and choices of a creation form into a folder name, a yes or no for creating,
 * and a preview line. The functions keep no state, and hasName() tests the typed text rather than
 * the cleaned name, so the two can disagree.
 */
#include "NewSkillInput.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool isBlank(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

bool keeps(const QString& cluster)
{
    // Only the first code point decides, so accents that follow a letter are kept with it. An
    // empty cluster gives 0 and is dropped.
    const uint first = cluster.toUcs4().value(0);
    return first == '-' || QChar::isLetter(first) || QChar::isNumber(first);
}

}  // namespace

QString NewSkillInput::skillName(const QString& typed)
{
    // "My Skill!" becomes "my-skill!" here, and the loop then drops the "!" to give "my-skill".
    const QString hyphenated = typed.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    QString name;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, hyphenated);
    int start = 0;
    while (clusters.toNextBoundary() != -1) {
        const QString cluster = hyphenated.mid(start, clusters.position() - start);
        if (keeps(cluster))
            name += cluster;
        start = clusters.position();
    }
    return name;
}

bool NewSkillInput::hasName(const QString& typed)
{
    return std::any_of(typed.cbegin(), typed.cend(), [](QChar character) { return !isBlank(character); });
}

bool NewSkillInput::canCreate(const QString& typed, AgentScope scope, bool hasProjectDirectory)
{
    return hasName(typed) && (scope == AgentScope::User || hasProjectDirectory);
}

QString NewSkillInput::saveLocationText(AgentScope scope, const std::optional<QString>& projectDirectory,
                                        const L10n& l10n)
{
    if (scope == AgentScope::User)
        return QStringLiteral("~/.claude/skills/ (+ ~/.agents/skills/ symlink)");
    if (!projectDirectory)
        return l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択"));
    // cleanPath() removes a trailing slash; without that, fileName() of "/work/app/" would be
    // empty instead of "app".
    return QFileInfo(QDir::cleanPath(*projectDirectory)).fileName() + QStringLiteral("/.claude/skills/ (+ .agents/skills/ symlink)");
}
