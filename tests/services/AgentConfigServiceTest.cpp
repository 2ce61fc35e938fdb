/*
 * Pins how AgentConfigService turns an agent's Markdown file into an Agent record and back: the
 * YAML front matter between the two --- fences becomes fields, and the text after it becomes the
 * system prompt. The static calls are checked on plain strings, while saving and loading run
 * against files below the home folder that the fixture supplies. Much of this is a round trip,
 * where a serialized record must parse to the same fields and an unedited file must be saved as
 * the same bytes. Expected texts are often compared whole, so key order, quoting and the blank
 * line before the prompt are part of the contract. A file's path matters as much as its text,
 * because the fallback name and the project root are taken from it.
 */
#include "AgentConfigService.h"
#include "TempHomeTest.h"
#include "WhyNot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also fails
// when the file is missing.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed parse is recorded with the offending text and gives back a blank Agent, so value() is
// not read from a failed result and the caller's other checks still run. Without a path there is
// no fallback name and no project root; the scope decides the memory defaults.
Agent parsed(const QString& text, const QString& filePath = QString(), AgentScope scope = AgentScope::Project)
{
    const auto agent = AgentConfigService::parseAgentContent(text, filePath, scope);
    EXPECT_TRUE(agent.ok()) << text.toStdString();
    return agent.ok() ? agent.value() : Agent();
}

}  // namespace

class AgentConfigServiceTest : public TempHomeTest {
protected:
    QString projectRoot() const { return home() + "/work/app"; }
    // The service finds the project root from this .claude/agents ending, so the tests of relative
    // directories depend on the exact shape of the path.
    QString agentsFolder() const { return projectRoot() + "/.claude/agents"; }
    AgentConfigService service;
};

TEST_F(AgentConfigServiceTest, WritesTheFullLayoutAndReadsItBack)
{
    Agent agent;
    agent.name = "code-reviewer";
    // The colon followed by a space would start a nested mapping in plain YAML, which is why this
    // value is expected in double quotes.
    agent.description = "Reviews code: style and naming";
    agent.model = AgentModel::sonnet();
    agent.color = AgentColor::Green;
    // The last entry has a comma inside its parentheses. The list is written as one
    // comma-separated line, and reading it must still give four tools, not five.
    agent.tools = QStringList {"Read", "Grep", "Glob", "Agent(test-runner, doc-writer)"};
    agent.permissionMode = PermissionMode::AcceptEdits;
    agent.maxTurns = 20;
    agent.mcpServers = QStringList {"docs"};
    agent.filePath = agentsFolder() + "/code-reviewer.md";
    // Lies inside the project root, so it is written relative to it, as ./packages/api, and needs
    // the file path to be resolved again.
    agent.currentDirectory = projectRoot() + "/packages/api";
    agent.memoryStorage = MemoryStorage::Private;
    // A switched-off extraction has no one-word form, so memory is expected as a nested map
    // instead of "memory: private".
    agent.memoryExtractionEnabled = false;
    agent.memoryLimit = 10;
    agent.sortOrder = 2;
    agent.customFlags = "--verbose";
    agent.defaultProvider = CLIProviderType::Codex;
    agent.systemPrompt = "You review the changes of a pull request.\nReport problems as a numbered list.";

    const QString expected =
        "---\n"
        "name: code-reviewer\n"
        "description: \"Reviews code: style and naming\"\n"
        "model: sonnet\n"
        "color: green\n"
        "tools: Read, Grep, Glob, Agent(test-runner, doc-writer)\n"
        "permissionMode: acceptEdits\n"
        "maxTurns: 20\n"
        "mcpServers:\n"
        "  - docs\n"
        "currentDirectory: ./packages/api\n"
        "memory:\n"
        "  storage: private\n"
        "  extraction: false\n"
        "memoryLimit: 10\n"
        "sortOrder: 2\n"
        "customFlags: --verbose\n"
        "defaultProvider: codex\n"
        "---\n"
        "\n"
        "You review the changes of a pull request.\n"
        "Report problems as a numbered list.\n";
    EXPECT_EQ(AgentConfigService::serializeAgent(agent), expected);
    // Two runs must agree, or saving an unchanged agent could still alter its file.
    EXPECT_EQ(AgentConfigService::serializeAgent(agent), AgentConfigService::serializeAgent(agent));

    // The path is passed along so that ./packages/api becomes the absolute directory again.
    const Agent back = parsed(expected, agent.filePath);
    EXPECT_TRUE(back.contentEquals(agent));
    EXPECT_EQ(back.currentDirectory, agent.currentDirectory);
    EXPECT_EQ(AgentConfigService::serializeAgent(back), expected);

    // With only a name set, the description falls back to that name, color and memory are written
    // with their defaults, and other keys are left out. An empty prompt ends the text at the
    // closing fence, with no blank line after it.
    Agent planner;
    planner.name = "planner";
    EXPECT_EQ(AgentConfigService::serializeAgent(planner),
              "---\nname: planner\ndescription: planner\ncolor: blue\nmemory: shared\n---\n");
}

TEST_F(AgentConfigServiceTest, ARealisticFileSurvivesReadAndSaveByteForByte)
{
    // The known keys stand in the order the serializer uses. The trailing comment, the single
    // quotes and the flow map would be lost if hooks and x-team-owner were written anew from
    // parsed values, so byte equality shows that their source lines are carried.
    const QByteArray original =
        "---\n"
        "name: reviewer\n"
        "description: Reviews pull requests\n"
        "model: opus\n"
        "color: purple\n"
        "tools: Read, Bash(git diff:*), Agent(tester)\n"
        "memory: shared\n"
        "hooks:\n"
        "  PreToolUse:\n"
        "    - matcher: Bash   # only shell calls\n"
        "      hooks:\n"
        "        - type: command\n"
        "          command: './scripts/check.sh \"$1\"'\n"
        "x-team-owner: {name: Dana, since: 2024}\n"
        "---\n"
        "\n"
        "# Reviewer\n"
        "\n"
        "Look at every changed file.\n";
    const QString path = writeHomeFile("work/app/.claude/agents/reviewer.md", original);

    const auto loaded = service.loadAgentsWithErrors(agentsFolder(), AgentScope::Project);
    // A fatal check, because first() below needs a list that is not empty.
    ASSERT_EQ(loaded.agents.size(), 1);
    ASSERT_TRUE(loaded.errors.isEmpty());
    // Loading has filled in filePath, which is what lets saveAgent run below without a folder
    // argument.
    const Agent agent = loaded.agents.first();
    EXPECT_EQ(agent.tools, QStringList({"Read", "Bash(git diff:*)", "Agent(tester)"}));
    ASSERT_TRUE(agent.hooks.has_value());
    // The hooks are available as a parsed tree as well as carried text; the comment after Bash is
    // not part of the value.
    EXPECT_EQ(agent.hooks->value("PreToolUse")->items().at(0).value("matcher")->toString(), "Bash");

    // whyNot yields the error of a failed save, so having no value means the save succeeded.
    ASSERT_FALSE(whyNot(service.saveAgent(agent)).has_value());
    EXPECT_EQ(readBytes(path), original);

    // Editing a field rewrites that line only; the carried keys stay as they were.
    Agent edited = agent;
    edited.description = "Reviews every pull request";
    ASSERT_FALSE(whyNot(service.saveAgent(edited)).has_value());
    // The expected bytes come from the original with one line swapped, so a change anywhere else
    // in the file fails the comparison.
    QByteArray expected = original;
    expected.replace("description: Reviews pull requests", "description: Reviews every pull request");
    EXPECT_EQ(readBytes(path), expected);

    // Hooks changed in the record are written from the record.
    edited.hooks = YamlValue::map();
    // The value holds a colon and a space, so it comes out quoted. The rewritten hooks keep their
    // place between memory and x-team-owner, although their text now comes from the record.
    edited.hooks->insert(YamlValue::fromString("Stop"), YamlValue::fromString("echo: done"));
    const QString withNewHooks = AgentConfigService::serializeAgent(edited);
    EXPECT_TRUE(withNewHooks.contains("memory: shared\nhooks:\n  Stop: \"echo: done\"\nx-team-owner:"))
        << withNewHooks.toStdString();
    const Agent rewritten = parsed(withNewHooks, path);
    EXPECT_EQ(rewritten.hooks, edited.hooks);
    // Hooks count as a carried entry besides being a parsed field: index 0 is hooks and index 1 is
    // x-team-owner, in file order.
    ASSERT_EQ(rewritten.extraFrontmatter.size(), 2);
    EXPECT_EQ(rewritten.extraFrontmatter.at(1).key, "x-team-owner");

    // Without hooks in the record the hooks lines are dropped, the unknown key stays.
    edited.hooks.reset();
    // The record still carries the old hooks lines from loading. The empty field must win over
    // them, or removed hooks would come back on the next save.
    const QString withoutHooks = AgentConfigService::serializeAgent(edited);
    EXPECT_FALSE(withoutHooks.contains("hooks"));
    EXPECT_TRUE(withoutHooks.contains("x-team-owner: {name: Dana, since: 2024}\n---\n"));
}

TEST_F(AgentConfigServiceTest, ValuesCannotInjectKeys)
{
    // Values that would change the structure if written plainly. The name, for example, would end
    // at its line break and leave a second line that reads as a rawCommand key.
    Agent agent;
    agent.name = "evil\nrawCommand: rm -rf ~";
    agent.description = "line one\nline two";
    agent.model = AgentModel::custom("m: x");
    // In the comma form "a, b" would split in two, " spaced " would lose its blanks and the first
    // entry would open a new key. All five must come back as they were, so such a list needs a
    // form that quotes its entries.
    agent.tools = QStringList {"Read\npermissionMode: bypassPermissions", "a, b", " spaced ", "#hash", "yes"};
    agent.disallowedTools = QStringList {"Bash(rm:*)"};
    // Unquoted, the first entry would be cut at " #", the second would read as a nested list and
    // the third as a boolean.
    agent.mcpServers = QStringList {"docs # not a comment", "- dash", "true"};
    agent.customFlags = "--flag \"x\\y\"";
    agent.currentDirectory = "/tmp/dir: with colon";
    // The prompt opens with a fence of its own. Only the fence that closes the front matter may
    // count, so this one has to stay in the prompt.
    agent.systemPrompt = "---\nnot front matter";

    const QString text = AgentConfigService::serializeAgent(agent);
    const Agent back = parsed(text);
    EXPECT_EQ(back.name, agent.name);
    EXPECT_EQ(back.description, agent.description);
    EXPECT_EQ(back.model, agent.model);
    EXPECT_EQ(back.tools, agent.tools);
    EXPECT_EQ(back.disallowedTools, agent.disallowedTools);
    EXPECT_EQ(back.mcpServers, agent.mcpServers);
    EXPECT_EQ(back.customFlags, agent.customFlags);
    EXPECT_EQ(back.currentDirectory, agent.currentDirectory);
    EXPECT_EQ(back.systemPrompt, agent.systemPrompt);
    // The injected keys must have had no effect: no raw command, the default permission mode and
    // no unknown keys.
    EXPECT_FALSE(back.rawCommand.has_value());
    EXPECT_EQ(back.permissionMode, PermissionMode::Default);
    EXPECT_TRUE(back.extraFrontmatter.isEmpty());
}

TEST_F(AgentConfigServiceTest, QuotingRuleForFreeText)
{
    Agent agent;
    agent.name = "n";
    // Quotes appear only where plain text would be misread. A lone blank would vanish, ": " would
    // start a mapping and " #" would start a comment, while "plain words" stays bare.
    const std::pair<QString, QString> cases[] = {
        {" ", "description: \" \""},
        {"Say \"hi\": now", "description: \"Say \\\"hi\\\": now\""},
        {"issue #4", "description: \"issue #4\""},
        {"plain words", "description: plain words"},
    };
    for (const auto& [description, line] : cases) {
        agent.description = description;
        const QString text = AgentConfigService::serializeAgent(agent);
        // The line breaks on both sides make this a match of the whole line, so needless quotes or
        // trailing text fail too.
        EXPECT_TRUE(text.contains("\n" + line + "\n")) << text.toStdString();
        EXPECT_EQ(parsed(text).description, description);
    }
    agent.rawCommand = QString("npx tool --port: 3");
    EXPECT_TRUE(AgentConfigService::serializeAgent(agent).contains("\nrawCommand: \"npx tool --port: 3\"\n"));
}

TEST_F(AgentConfigServiceTest, NamesThatAreNotOneFileAreRefused)
{
    const QString folder = home() + "/agents";
    // An empty name, the two dot names and names with a slash do not denote one file inside the
    // folder. The name is refused as it stands, not cleaned up into something usable.
    for (const QString& name : {QString(), QString("."), QString(".."), QString("a/b"), QString("../escape"),
                                QString("/abs")}) {
        Agent agent;
        agent.name = name;
        const auto error = whyNot(service.saveAgent(agent, folder));
        ASSERT_TRUE(error.has_value()) << name.toStdString();
        EXPECT_EQ(error->kind, AgentConfigError::Kind::InvalidFileName) << name.toStdString();
    }
    // The folder was never created, so the name has to be checked before the save touches the
    // disk.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(home() + "/escape.md"));

    Agent dotted;
    // Dots inside a name are fine, as only "." and ".." as whole names are special. This save also
    // creates the missing folder.
    dotted.name = "v1.2";
    ASSERT_FALSE(whyNot(service.saveAgent(dotted, folder)).has_value());
    EXPECT_TRUE(QFileInfo::exists(folder + "/v1.2.md"));

    // The record still has no filePath after the save above, so without a folder argument there is
    // no place to write to.
    const auto noPath = whyNot(service.saveAgent(dotted));
    ASSERT_TRUE(noPath.has_value());
    EXPECT_EQ(noPath->message(), "No file path specified for saving agent.");
}

TEST_F(AgentConfigServiceTest, ANewAgentNeverReplacesAnExistingFile)
{
    // The file in the way is not a readable agent, and its name alone is enough to refuse the
    // save.
    const QString path = writeHomeFile("agents/taken.md", "not even front matter\n");
    Agent agent;
    agent.name = "taken";
    const auto error = whyNot(service.saveAgent(agent, home() + "/agents"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, AgentConfigError::Kind::FileExists);
    EXPECT_EQ(readBytes(path), "not even front matter\n");

    // With filePath set, the save is an update of that very file and replaces it, whatever it held
    // before.
    agent.filePath = path;
    ASSERT_FALSE(whyNot(service.saveAgent(agent)).has_value());
    EXPECT_TRUE(readBytes(path).startsWith("---\nname: taken\n"));
}

TEST_F(AgentConfigServiceTest, KeysOfTheWrongFormCountAsAbsent)
{
    const QString path = agentsFolder() + "/fallback.md";
    // A value of the wrong type or outside its known words falls back to the default instead of
    // failing the parse. The number 42 is no name, so the file's base name is used; "10" in quotes
    // is no number; a limit of 0 counts as none; and the single 3 in tools discards the whole
    // list, Read included.
    const Agent agent = parsed("---\nname: 42\ncolor: chartreuse\npermissionMode: yolo\nmaxTurns: \"10\"\n"
                               "memoryLimit: 0\nsortOrder: x\nmcpServers: docs\ntools: [Read, 3]\n"
                               "defaultProvider: gemini\nrawCommand: \"\"\ncustomFlags: 7\n---\nBody",
                               path);
    EXPECT_EQ(agent.name, "fallback");
    EXPECT_EQ(agent.color, AgentColor::Blue);
    EXPECT_EQ(agent.permissionMode, PermissionMode::Default);
    EXPECT_FALSE(agent.maxTurns.has_value());
    EXPECT_FALSE(agent.memoryLimit.has_value());
    EXPECT_EQ(agent.sortOrder, 0);
    EXPECT_TRUE(agent.mcpServers.isEmpty());
    EXPECT_TRUE(agent.tools.isEmpty());
    EXPECT_EQ(agent.defaultProvider, CLIProviderType::Claude);
    EXPECT_FALSE(agent.rawCommand.has_value());
    EXPECT_TRUE(agent.customFlags.isEmpty());
    // With neither a name nor a file path to take one from, a fixed name is used.
    EXPECT_EQ(parsed("---\ndescription: x\n---\n").name, "unnamed");

    // Tools may be a YAML list or one comma-separated string. In the list form an entry is taken
    // whole, so its comma does not split it.
    const Agent listed = parsed("---\ntools:\n  - Read\n  - Agent(a, b)\ndisallowedTools: Bash, Write\n---\n");
    EXPECT_EQ(listed.tools, QStringList({"Read", "Agent(a, b)"}));
    EXPECT_EQ(listed.disallowedTools, QStringList({"Bash", "Write"}));
}

TEST_F(AgentConfigServiceTest, MemoryForms)
{
    struct Case {
        // A null pointer leaves the memory key out of the text altogether. Other values are pasted
        // in unchanged, so the quotes in "\"false\"" reach the YAML and make it a string.
        const char* memory;
        AgentScope scope;
        bool enabled;
        MemoryStorage storage;
        MemoryOwnership ownership;
    };
    const auto P = MemoryStorage::Private;
    const auto S = MemoryStorage::Shared;
    const auto A = MemoryOwnership::Agent;
    const auto G = MemoryOwnership::Global;
    // An absent key, a boolean or a number leaves the storage at the scope's default: private for
    // User, shared for Project. An unknown word means shared in either scope, so the quoted
    // "false" gives enabled shared memory, even for a User agent. In a map, an unknown storage
    // falls back to the scope's default and an unknown ownership to Agent.
    const Case cases[] = {
        {nullptr, AgentScope::User, true, P, A},
        {nullptr, AgentScope::Project, true, S, A},
        {"false", AgentScope::User, false, P, A},
        {"true", AgentScope::Project, true, S, A},
        {"\"false\"", AgentScope::User, false, S, A},
        {"shared", AgentScope::User, true, S, A},
        {"private", AgentScope::Project, true, P, A},
        {"global", AgentScope::User, true, S, G},
        {"global-private", AgentScope::Project, true, P, G},
        {"local", AgentScope::User, true, P, A},
        {"project", AgentScope::Project, true, S, A},
        {"anything", AgentScope::User, true, S, A},
        {"42", AgentScope::User, true, P, A},
        {"{ownership: global, storage: odd}", AgentScope::User, true, P, G},
        {"{storage: shared, ownership: nobody}", AgentScope::User, true, S, A},
    };
    for (const auto& c : cases) {
        const QString text = c.memory ? QString("---\nname: m\nmemory: %1\n---\n").arg(c.memory)
                                       : QString("---\nname: m\n---\n");
        const Agent agent = parsed(text, QString(), c.scope);
        const char* label = c.memory ? c.memory : "(none)";
        EXPECT_EQ(agent.memoryEnabled, c.enabled) << label;
        EXPECT_EQ(agent.memoryStorage, c.storage) << label;
        EXPECT_EQ(agent.memoryOwnership, c.ownership) << label;
    }

    // dbSync is the string "false", not the boolean, so it does not switch anything off; the other
    // two switches are real booleans.
    const Agent switches = parsed("---\nname: m\nmemory:\n  ownership: global\n  storage: private\n"
                                  "  extraction: false\n  dbSync: \"false\"\n  embedding: false\n---\n");
    EXPECT_FALSE(switches.memoryExtractionEnabled);
    EXPECT_TRUE(switches.memoryDbSyncEnabled);
    EXPECT_FALSE(switches.memoryEmbeddingEnabled);
    // dbSync is missing from the expected lines because it is still on, and only switches that are
    // off are written.
    EXPECT_TRUE(AgentConfigService::serializeAgent(switches).contains(
        "memory:\n  ownership: global\n  storage: private\n  extraction: false\n  embedding: false\n"));
    Agent off;
    off.memoryEnabled = false;
    EXPECT_TRUE(AgentConfigService::serializeAgent(off).contains("\nmemory: false\n"));
}

TEST_F(AgentConfigServiceTest, CurrentDirectoryRelativeToTheProjectRoot)
{
    // The project root of a user agent is the home folder, because its file lies in .claude/agents
    // directly below it.
    const Agent user = parsed("---\nname: u\ncurrentDirectory: ./work\n---\n", home() + "/.claude/agents/u.md",
                              AgentScope::User);
    EXPECT_EQ(user.currentDirectory, home() + "/work");

    // From home/work/app the path ../lib leads to home/work/lib. That is outside the project root,
    // so it is written back as an absolute path and not with dots.
    const Agent project = parsed("---\nname: p\ncurrentDirectory: ../lib\n---\n", agentsFolder() + "/p.md");
    EXPECT_EQ(project.currentDirectory, home() + "/work/lib");
    EXPECT_TRUE(AgentConfigService::serializeAgent(project).contains("\ncurrentDirectory: " + home() + "/work/lib\n"));

    // A relative directory without a file path has no base, so it is dropped instead of being
    // resolved against the process's working directory.
    EXPECT_TRUE(parsed("---\nname: x\ncurrentDirectory: ./a\n---\n").currentDirectory.isEmpty());
    EXPECT_TRUE(parsed("---\nname: x\ncurrentDirectory: ./a\n---\n", "/tmp/a/b/c/x.md").currentDirectory.isEmpty())
        << "a file outside an agents folder has no project to be relative to";
    // The tilde needs no project root, so it expands even without a file path, and the trailing
    // slash is removed.
    EXPECT_EQ(parsed("---\nname: x\ncurrentDirectory: ~/src/\n---\n").currentDirectory, home() + "/src");

    // The root itself is written in full too; the ./ form is for folders below it.
    Agent atRoot = project;
    atRoot.currentDirectory = projectRoot();
    EXPECT_TRUE(AgentConfigService::serializeAgent(atRoot).contains("\ncurrentDirectory: " + projectRoot() + "\n"));
}

TEST_F(AgentConfigServiceTest, LoadsOneFolderWithParseErrors)
{
    // Blank lines before the opening fence are accepted, and blank lines around the prompt are
    // trimmed off.
    writeHomeFile("work/app/.claude/agents/good.md", "\n\n---\nname: good\n---\n\n\nPrompt\n\n");
    // The capital extension, the .txt file and the file in a subfolder are passed over without an
    // error. The five files after them do end in .md, so each of those must be reported.
    writeHomeFile("work/app/.claude/agents/upper.MD", "---\nname: upper\n---\n");
    writeHomeFile("work/app/.claude/agents/notes.txt", "---\nname: notes\n---\n");
    writeHomeFile("work/app/.claude/agents/nested/deep.md", "---\nname: deep\n---\n");
    writeHomeFile("work/app/.claude/agents/plain.md", "No front matter here\n");
    writeHomeFile("work/app/.claude/agents/empty.md", "---\n---\nBody\n");
    writeHomeFile("work/app/.claude/agents/list.md", "---\n- a\n- b\n---\n");
    writeHomeFile("work/app/.claude/agents/broken.md", "---\nname: [unclosed\n---\n");
    writeHomeFile("work/app/.claude/agents/latin1.md", "---\nname: caf\xe9\n---\n");
    // A folder named like an agent file must turn up as an error and not stop the files beside it
    // from loading.
    QDir().mkpath(agentsFolder() + "/folder.md");

    const auto result = service.loadAgentsWithErrors(agentsFolder(), AgentScope::Project);
    ASSERT_EQ(result.agents.size(), 1);
    EXPECT_EQ(result.agents.first().name, "good");
    EXPECT_EQ(result.agents.first().systemPrompt, "Prompt");
    EXPECT_EQ(result.agents.first().filePath, agentsFolder() + "/good.md");
    QStringList failed;
    for (const AgentParseError& error : result.errors) {
        failed.append(error.fileName);
        // A folder is refused unread, and says so; every file read but not usable has the one text.
        const QString expected = error.fileName == "folder.md"
            ? "Cannot read " + error.filePath + ": it is a folder, not a regular file; only regular files are read"
            : "Failed to parse YAML frontmatter";
        EXPECT_EQ(error.error, expected);
        EXPECT_EQ(error.filePath, agentsFolder() + "/" + error.fileName);
    }
    // Sorted before comparing, so the order in which errors are reported is left open.
    failed.sort();
    EXPECT_EQ(failed, QStringList({"broken.md", "empty.md", "folder.md", "latin1.md", "list.md", "plain.md"}));

    // A missing folder means no agents and no error, and reading must not create it.
    const auto missing = service.loadAgentsWithErrors(home() + "/nowhere", AgentScope::Project);
    EXPECT_TRUE(missing.agents.isEmpty() && missing.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home() + "/nowhere"));

    // The user variant takes no folder: it reads .claude/agents below the home folder and marks
    // what it finds with the User scope.
    writeHomeFile(".claude/agents/mine.md", "---\nname: mine\n---\n");
    const auto user = service.loadUserAgentsWithErrors();
    ASSERT_EQ(user.agents.size(), 1);
    EXPECT_EQ(user.agents.first().scope, AgentScope::User);
}

TEST_F(AgentConfigServiceTest, ToolsListSplitsOutsideParentheses)
{
    // Commas split only outside parentheses, parts are trimmed and empty parts dropped, so "a,,
    // ,b," gives a and b. After an unmatched closing parenthesis the later commas do not split,
    // and "x), a, b" stays one item.
    const std::pair<QString, QStringList> cases[] = {
        {"Read, Edit, Agent(a, b)", {"Read", "Edit", "Agent(a, b)"}},
        {"Read, Agent(a, b), Bash", {"Read", "Agent(a, b)", "Bash"}},
        {"a,, ,b,", {"a", "b"}},
        {"\tRead\t,Write ", {"Read", "Write"}},
        {"x), a, b", {"x), a, b"}},
        {"Bash(git log:*), Read", {"Bash(git log:*)", "Read"}},
        {"", {}},
    };
    for (const auto& [value, items] : cases)
        EXPECT_EQ(AgentConfigService::parseToolsList(value), items) << value.toStdString();
}

TEST_F(AgentConfigServiceTest, LegacyMemoryFoldersMoveBesideTheAgents)
{
    // Three starting points: fresh has no folder at the new place, clash has one with a file of
    // the same name, and merge has one with other files only.
    writeHomeFile("work/app/.claude/agents/fresh.memory/MEMORY.md", "fresh");
    writeHomeFile("work/app/.claude/agents/clash.memory/MEMORY.md", "old");
    writeHomeFile("work/app/.claude/agents/clash.memory/extra.md", "extra");
    writeHomeFile("work/app/.claude/agent-memory/clash.memory/MEMORY.md", "new");
    writeHomeFile("work/app/.claude/agents/merge.memory/a.md", "a");
    writeHomeFile("work/app/.claude/agent-memory/merge.memory/b.md", "b");

    // Loading the agents is what triggers the move, so its result is not needed here.
    service.loadAgentsWithErrors(agentsFolder(), AgentScope::Project);

    const QString memory = projectRoot() + "/.claude/agent-memory";
    EXPECT_EQ(readBytes(memory + "/fresh.memory/MEMORY.md"), "fresh");
    EXPECT_FALSE(QFileInfo::exists(agentsFolder() + "/fresh.memory"));
    // On a name clash the file at the new place wins and the old one stays where it was, so
    // neither text is lost. Files without a clash still move, here extra.md.
    EXPECT_EQ(readBytes(memory + "/clash.memory/MEMORY.md"), "new");
    EXPECT_EQ(readBytes(memory + "/clash.memory/extra.md"), "extra");
    EXPECT_EQ(readBytes(agentsFolder() + "/clash.memory/MEMORY.md"), "old");
    EXPECT_EQ(readBytes(memory + "/merge.memory/a.md"), "a");
    EXPECT_EQ(readBytes(memory + "/merge.memory/b.md"), "b");
    // Once every file has moved, the emptied old folder is removed.
    EXPECT_FALSE(QFileInfo::exists(agentsFolder() + "/merge.memory"));
}

TEST_F(AgentConfigServiceTest, CommentsAndWindowsLineEndsAreCarriedToo)
{
    // The comment stands before name, yet it comes out after the known keys, together with the
    // unknown ones. Line ends turn into plain \n, and a blank line is put between the fence and
    // the body.
    const Agent agent = parsed("---\r\n# owned by the platform team\r\nname: ops\r\nx-notes:\r\n  - one\r\n"
                               "hooks:\r\n  Stop: []\r\n---\r\nBody\r\n");
    EXPECT_EQ(agent.name, "ops");
    EXPECT_EQ(AgentConfigService::serializeAgent(agent),
              "---\nname: ops\ndescription: ops\ncolor: blue\nmemory: shared\n"
              "# owned by the platform team\nx-notes:\n  - one\nhooks:\n  Stop: []\n---\n\nBody\n");
}

TEST_F(AgentConfigServiceTest, AParseErrorSaysWhatIsWrongAndWhereInTheFile)
{
    const struct {
        const char* file;
        QByteArray text;
        QString reason;
    } cases[] = {
        // The front matter starts on the file's second line: its third line is the file's fourth.
        {"unclosed.md", "---\nname: writer\ndescription: ok\ntools: [Read, Edit\n---\nBody\n", "Line 5, column "},
        {"blank-first.md", "\n\n---\nname: writer\ntools: [Read\n---\n", "Line 6, column "},
        {"plain.md", "No front matter here\n", "No front matter"},
        {"list.md", "---\n- a\n- b\n---\n", "not a list of \"name: value\" lines"},
        {"latin1.md", "---\nname: caf\xe9\n---\n", "not UTF-8"},
    };
    for (const auto& testCase : cases) {
        // Emptied for each case, so the one expected error can only come from the file written
        // below.
        QDir(agentsFolder()).removeRecursively();
        QDir().mkpath(agentsFolder());
        QFile file(agentsFolder() + "/" + testCase.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testCase.text);
        file.close();
        const auto result = service.loadAgentsWithErrors(agentsFolder(), AgentScope::Project);
        ASSERT_EQ(result.errors.size(), 1) << testCase.file;
        // The error text is the same for each case; what went wrong is told by reason alone.
        EXPECT_EQ(result.errors.first().error, "Failed to parse YAML frontmatter") << testCase.file;
        // The place, where there is one, comes first.
        const QString& reason = result.errors.first().reason;
        // Reasons with a place must start with it, while for the others the given words may stand
        // anywhere in the text.
        const bool placed = testCase.reason.startsWith(QStringLiteral("Line"));
        EXPECT_TRUE(placed ? reason.startsWith(testCase.reason) : reason.contains(testCase.reason))
            << testCase.file << ": " << reason.toStdString();
    }
}
