/*
 * Pins the four folder paths for agents and skills: under .claude in the home folder for the user,
 * under .claude in the given folder for a project.
 */
#include "Catalogues.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

class CataloguesFoldersTest : public TempHomeTest {};

TEST_F(CataloguesFoldersTest, CopiesGoToTheUsersOrAProjectsAgentAndSkillFolders)
{
    // The space and the ampersand must come back unchanged, with no quoting or escaping.
    const QString project = QStringLiteral("/work/shop & co");
    const struct {
        QString folder;
        QString expected;
    } cases[] = {
        {Catalogues::userAgentsFolder(), home() + QStringLiteral("/.claude/agents")},
        {Catalogues::userSkillsFolder(), home() + QStringLiteral("/.claude/skills")},
        {Catalogues::projectAgentsFolder(project), QStringLiteral("/work/shop & co/.claude/agents")},
        {Catalogues::projectSkillsFolder(project), QStringLiteral("/work/shop & co/.claude/skills")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.folder, entry.expected);
}
