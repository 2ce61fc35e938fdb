/*
 * Pins down the prompts that start an AI session for creating an agent or a skill, and the folder,
 * tab name and watch flag that go with each variant. A prompt is a fixed text with the target
 * folder inserted, so the first test locates the folder and measures the text on both sides, and
 * the second compares single lines word for word. Any edit to a prompt's wording is likely to need
 * new numbers here.
 */
#include "CreationPrompt.h"

#include <gtest/gtest.h>

namespace {

// Counts code points rather than QString's UTF-16 units, in which a character beyond U+FFFF would
// count twice.
int codePoints(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

}  // namespace

TEST(CreationPromptTest, EachPromptIsItsTwoTextsAroundTheTargetFolder)
{
    const QString target = QStringLiteral("/home/someone/.claude/agents");
    // For the Claude agent, beforePath is the 107 characters from "You are a Claude Code agent" up
    // to and including the space after "file in". afterPath starts with the full stop that follows
    // the folder, and lines counts blank lines as well.
    const struct {
        CreationVariant variant;
        int beforePath;
        int lines;
        int afterPath;
        const char* lastLine;
    } cases[] = {
        {{CreationType::Agent, CLIProviderType::Claude}, 107, 18, 464, "Ask the user what kind of agent they want to create."},
        {{CreationType::Agent, CLIProviderType::Codex}, 105, 22, 658, "Ask the user what kind of agent they want to create."},
        {{CreationType::Skill, CLIProviderType::Claude}, 135, 78, 2913, "Ask the user what kind of skill they want to create."},
        {{CreationType::Skill, CLIProviderType::Codex}, 133, 61, 1582, "Ask the user what kind of skill they want to create."},
    };
    for (const auto& entry : cases) {
        const QString prompt = CreationPrompt::text(entry.variant, target);
        const int at = static_cast<int>(prompt.indexOf(target));
        // indexOf() gives -1 when the folder is missing, and left() and mid() would then measure
        // the wrong pieces.
        ASSERT_GT(at, 0);
        EXPECT_EQ(codePoints(prompt.left(at)), entry.beforePath) << entry.variant.targetSubpath().toStdString();
        // The offset stays in UTF-16 units because mid() expects them; code points are used just
        // for the finished piece.
        EXPECT_EQ(codePoints(prompt.mid(at + target.size())), entry.afterPath) << entry.variant.targetSubpath().toStdString();
        const QStringList lines = prompt.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), entry.lines);
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" in ") + target + QLatin1Char('.')));
        EXPECT_EQ(lines.last(), QString::fromUtf8(entry.lastLine));
        EXPECT_TRUE(lines.at(1).isEmpty());
    }
}

TEST(CreationPromptTest, TheFolderGoesInUnchangedAndTheTextsAreExact)
{
    // The space and the accented letter are there on purpose: the folder must appear in the prompt
    // without quoting or escaping.
    const QString target = QStringLiteral("/Users/someone/My Projects/café/.claude/agents");
    const QStringList agent = CreationPrompt::text({CreationType::Agent, CLIProviderType::Claude}, target).split('\n');
    EXPECT_EQ(agent.first(), QStringLiteral("You are a Claude Code agent creation assistant. Gather requirements from the "
                                            "user and create a .md file in /Users/someone/My Projects/café/.claude/agents."));
    // Indexes count from zero and include blank lines, so at(14) is the fifteenth line. Adding a
    // line higher up in the prompt shifts these positions.
    EXPECT_EQ(agent.at(14), QStringLiteral("Available tools: Read, Edit, Write, Bash, Grep, Glob, WebSearch, WebFetch, Agent(name)"));

    const QStringList skill = CreationPrompt::text({CreationType::Skill, CLIProviderType::Claude}, target).split('\n');
    EXPECT_EQ(skill.at(9), QStringLiteral("├── SKILL.md          # Required: Skill definition file"));
    EXPECT_EQ(skill.at(59), QStringLiteral("- `` !`command` `` — shell command output injected before Claude sees the prompt"));

    const QStringList codexSkill = CreationPrompt::text({CreationType::Skill, CLIProviderType::Codex}, target).split('\n');
    EXPECT_EQ(codexSkill.at(11), QStringLiteral("│   └── openai.yaml       # Optional: OpenAI agent config"));
    EXPECT_EQ(codexSkill.at(43), QStringLiteral("instructions: \"Additional instructions for the agent\""));
}

TEST(CreationVariantTest, FolderTabAndWatchOfEachVariant)
{
    // The provider decides the first part of the folder and the type decides the second. The other
    // two columns follow no such pattern: the Claude agent's tab name doesn't mention an agent,
    // and the Codex agent is the one variant whose folder isn't watched.
    const struct {
        CreationVariant variant;
        const char* subpath;
        const char* tab;
        bool watched;
    } cases[] = {
        {{CreationType::Agent, CLIProviderType::Claude}, ".claude/agents", "Creating with AI...", true},
        {{CreationType::Agent, CLIProviderType::Codex}, ".codex/agents", "Creating Codex agent...", false},
        {{CreationType::Skill, CLIProviderType::Claude}, ".claude/skills", "Creating skill...", true},
        {{CreationType::Skill, CLIProviderType::Codex}, ".codex/skills", "Creating Codex skill...", true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.variant.targetSubpath(), QString::fromLatin1(entry.subpath));
        EXPECT_EQ(entry.variant.tabName(), QString::fromLatin1(entry.tab));
        EXPECT_EQ(entry.variant.watchesTarget(), entry.watched) << entry.subpath;
    }
}
