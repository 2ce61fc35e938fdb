/*
 * Checks the three helpers behind creating a skill: how a typed name becomes a folder name, when
 * creating is allowed, and the text that tells where the skill will be saved. They are called
 * directly with plain values, so no files or widgets are involved.
 */
#include "skills/NewSkillInput.h"

#include <gtest/gtest.h>

TEST(NewSkillInputTest, TheTypedNameBecomesAFolderSafeSkillName)
{
    // Letters are lowercased and an ordinary space becomes a hyphen, while punctuation, tabs,
    // emoji and the ideographic space are dropped. Letters of other scripts and combining accents
    // stay. Nothing is trimmed, so "  Foo  " gives "--foo--", and "!!!" leaves an empty name.
    const struct {
        QString typed;
        QString expected;
    } cases[] = {
        {QStringLiteral("My Skill"), QStringLiteral("my-skill")},
        {QStringLiteral("Code_Review 2"), QStringLiteral("codereview-2")},
        {QStringLiteral("Café Notes"), QStringLiteral("café-notes")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("cafe\u0301")},
        {QStringLiteral("日本語 スキル"), QStringLiteral("日本語-スキル")},
        {QStringLiteral("日本語\u3000スキル"), QStringLiteral("日本語スキル")},
        {QStringLiteral("  Foo  "), QStringLiteral("--foo--")},
        {QStringLiteral("a.b/c\td"), QStringLiteral("abcd")},
        {QStringLiteral("../etc"), QStringLiteral("etc")},
        {QStringLiteral("deploy 🚀"), QStringLiteral("deploy-")},
        {QStringLiteral("ⅫⅣ"), QStringLiteral("ⅻⅳ")},
        {QStringLiteral("!!!"), QString()},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(NewSkillInput::skillName(typed), expected) << typed.toStdString();
}

TEST(NewSkillInputTest, CreateNeedsANameAndForAProjectSkillAFolder)
{
    // Spaces, tabs, no-break and ideographic spaces count as blank, but a line break counts as a
    // name. So does "!!!", although skillName gives nothing for it.
    const struct {
        QString typed;
        AgentScope scope;
        bool hasFolder;
        bool expected;
    } cases[] = {
        {QStringLiteral("tidy"), AgentScope::User, false, true},
        {QStringLiteral("tidy"), AgentScope::Project, false, false},
        {QStringLiteral("tidy"), AgentScope::Project, true, true},
        {QStringLiteral(""), AgentScope::User, false, false},
        {QStringLiteral("   "), AgentScope::User, false, false},
        {QStringLiteral("\u3000\u00a0\t"), AgentScope::User, false, false},
        {QStringLiteral("\n"), AgentScope::User, false, true},
        {QStringLiteral("!!!"), AgentScope::User, false, true},
    };
    for (const auto& [typed, scope, hasFolder, expected] : cases)
        EXPECT_EQ(NewSkillInput::canCreate(typed, scope, hasFolder), expected) << typed.toStdString();
}

TEST(NewSkillInputTest, SaveLocationNamesTheTargetFolder)
{
    const L10n english;
    const L10n japanese {AppLanguage::Ja};
    EXPECT_EQ(NewSkillInput::saveLocationText(AgentScope::User, QStringLiteral("/p/app"), english),
              "~/.claude/skills/ (+ ~/.agents/skills/ symlink)");
    // The trailing slash must not leave the project name empty: "/p/app/" still shows as "app".
    // For user scope the folder passed in plays no part.
    EXPECT_EQ(NewSkillInput::saveLocationText(AgentScope::Project, QStringLiteral("/p/app/"), japanese),
              "app/.claude/skills/ (+ .agents/skills/ symlink)");
    EXPECT_EQ(NewSkillInput::saveLocationText(AgentScope::Project, std::nullopt, english), "Not selected");
    EXPECT_EQ(NewSkillInput::saveLocationText(AgentScope::Project, std::nullopt, japanese), "未選択");
}
