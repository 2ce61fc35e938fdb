/*
 * Runs the commit message generator against a shell script that takes the place of the claude and
 * codex tools, and checks both what reaches the tool and what comes back as the message. The
 * fixture puts the script into a temporary home; a test steers it through files left in one folder
 * and reads what it recorded from the same folder. The script finds that folder through the
 * environment, so the variables have to be set before a generator starts it. The tests without the
 * fixture check model names, command lines and answer parsing without starting a process.
 */
#include "AppPaths.h"
#include "CommitMessageGenerator.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace std::chrono_literals;

namespace {

// Answers from files the test leaves in $STANDIN_OUT: `reply` on standard output (or, for codex, in
// the file after -o), `stderr` on standard error, the exit status in `status`; with `hang` present it never ends. It keeps its
// arguments, the prompt it read and the modes of the files and folder it was given.
const QByteArray kStandInTool = R"SH(#!/bin/sh
cat > "$STANDIN_OUT/prompt"
printf '%s\n' "$@" > "$STANDIN_OUT/arguments"
stat -c %a "$STANDIN_PRIVATE"/commit_msg_* "$STANDIN_PRIVATE"/commit_msg_*/* > "$STANDIN_OUT/modes"
[ -f "$STANDIN_OUT/hang" ] && exec sleep 30
[ -f "$STANDIN_OUT/stderr" ] && cat "$STANDIN_OUT/stderr" >&2
answer=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && answer="$argument"
  previous="$argument"
done
if [ -f "$STANDIN_OUT/reply" ]; then
  if [ -n "$answer" ]; then cat "$STANDIN_OUT/reply" > "$answer"; else cat "$STANDIN_OUT/reply"; fi
fi
exit "$(cat "$STANDIN_OUT/status" 2>/dev/null || echo 0)"
)SH";

}  // namespace

// One script serves as both tools: it tells them apart only by whether -o is among its arguments.
class CommitMessageGeneratorTest : public TempHomeTest {
protected:
    // The base class goes first, because the folders, the files and the private temporary
    // directory used below belong to the temporary home.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_out = makeHomeFolder(QStringLiteral("out"));
        setEnvironment("STANDIN_OUT", m_out.toUtf8());
        setEnvironment("STANDIN_PRIVATE", AppPaths::privateTemporaryDirectory().toUtf8());
        // The path holds a space and an apostrophe on purpose: a command line that quotes the tool
        // wrongly fails in each test that runs it. The file keeps the name claude for codex runs
        // too, since the provider argument decides the form of the call.
        m_tool = writeHomeFile(QStringLiteral("my tools/it's/claude"), kStandInTool);
        // The command line starts the script by its path, which needs the execute bit.
        QFile::setPermissions(m_tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Opening for writing truncates, so a second call with the same name replaces the earlier
    // content. A failed ASSERT leaves only this helper, not the test that called it.
    void answer(const QString& file, const QByteArray& content) const
    {
        QFile out(m_out + QLatin1Char('/') + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // The marker keeps a file the script never wrote apart from one it wrote empty.
    QByteArray recorded(const QString& file) const
    {
        QFile in(m_out + QLatin1Char('/') + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Lists folders as well as files, at every depth and with hidden ones, so an emptied
    // commit_msg_ folder that stayed behind counts as a leftover too.
    static QStringList leftovers()
    {
        QStringList files;
        QDirIterator it(AppPaths::privateTemporaryDirectory(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // Shared with the script, which reads reply, stderr, status and hang here and writes prompt,
    // arguments and modes.
    QString m_out;
    QString m_tool;
};

TEST(CommitMessageGeneratorPieces, InstructionModelsAndCommandLines)
{
    // Pins the length of the text, so a change of its wording has to change this number as well.
    // The ending matters because the summary is appended directly after it.
    EXPECT_EQ(CommitMessageGenerator::instruction().size(), 417);
    EXPECT_TRUE(CommitMessageGenerator::instruction().endsWith(QStringLiteral("\n\nGit diff:\n")));

    struct ModelCase {
        AgentModel model;
        const char* claude;
        const char* codex;
    };
    // An inherited model is treated like haiku. Codex gets gpt-5.4 for both sonnet and opus, while
    // an unknown name passes through unchanged for either tool, shell characters included; making
    // it harmless to the shell is left to the command line.
    for (const ModelCase& test : {ModelCase {AgentModel::inherit(), "haiku", "gpt-5.4-mini"},
                                  ModelCase {AgentModel::from(QStringLiteral("haiku")), "haiku", "gpt-5.4-mini"},
                                  ModelCase {AgentModel::sonnet(), "sonnet", "gpt-5.4"},
                                  ModelCase {AgentModel::opus(), "opus", "gpt-5.4"},
                                  ModelCase {AgentModel::from(QStringLiteral("my;model'x")), "my;model'x", "my;model'x"}}) {
        EXPECT_EQ(CommitMessageGenerator::modelId(CLIProviderType::Claude, test.model), test.claude);
        EXPECT_EQ(CommitMessageGenerator::modelId(CLIProviderType::Codex, test.model), test.codex);
    }

    // Inside single quotes an apostrophe has to close the quote, be escaped and open it again, so
    // m'1; becomes 'm'\''1;' and the semicolon stays part of the argument.
    EXPECT_EQ(CommitMessageGenerator::claudeCommandLine(QStringLiteral("/a b/claude"), AgentModel::custom(QStringLiteral("m'1;")),
                                                        QStringLiteral("/p/in.txt")),
              QStringLiteral("cat '/p/in.txt' | '/a b/claude' '-p' '--model' 'm'\\''1;' '--output-format' 'json' "
                             "'--setting-sources' ''"));
    // Codex delivers its message in the file after -o, so its standard output is discarded.
    EXPECT_EQ(CommitMessageGenerator::codexCommandLine(QStringLiteral("/bin/codex"), AgentModel::inherit(),
                                                       QStringLiteral("/p/in.txt"), QStringLiteral("/p/out.txt")),
              QStringLiteral("cat '/p/in.txt' | '/bin/codex' 'exec' '--ephemeral' '--sandbox' 'read-only' "
                             "'--skip-git-repo-check' '--color' 'never' '-m' 'gpt-5.4-mini' '-o' '/p/out.txt' >/dev/null"));
}

TEST(CommitMessageGeneratorPieces, ClaudeAnswers)
{
    // Only a string under "result" is taken out of the JSON; an object without one, or with a
    // number there, is returned whole as text. Outer white space is trimmed and inner line breaks
    // stay. The byte 0xff cannot occur in UTF-8, and such output gives an empty message.
    const QList<std::pair<QByteArray, QString>> cases {
        {R"({"type":"result","result":"\n  feat: x  \n\n"})", "feat: x"},
        {R"({"result":"fix: a\nmore lines\n"})", "fix: a\nmore lines"},
        {"  {\"other\":1}  \n", "{\"other\":1}"},
        {R"({"result":42})", R"({"result":42})"},
        {"plain text answer\n", "plain text answer"},
        {"bad \xff utf-8", ""},
    };
    for (const auto& [output, message] : cases)
        EXPECT_EQ(CommitMessageGenerator::parseClaudeResult(output), message) << output.toStdString();
}

// The recorded modes come from two patterns, the folder first and then its content, so one line of
// each also shows that a single folder with a single file exists while the tool runs.
TEST_F(CommitMessageGeneratorTest, ClaudeGetsThePromptOnItsInputAndLeavesNoFiles)
{
    answer(QStringLiteral("reply"), R"({"result":"feat: add it"})");
    CommitMessageGenerator generator(30s);
    const auto message = generator.generate(CLIProviderType::Claude, m_tool, AgentModel::inherit(), QStringLiteral("SUMMARY"));
    EXPECT_EQ(message.value(), "feat: add it");
    EXPECT_EQ(QString::fromUtf8(recorded(QStringLiteral("prompt"))), CommitMessageGenerator::instruction() + "SUMMARY");
    // The script prints one argument per line, which makes the order and the splitting of the
    // arguments visible.
    EXPECT_EQ(recorded(QStringLiteral("arguments")), "-p\n--model\nhaiku\n--output-format\njson\n--setting-sources\n\n");
    // The folder is the user's alone, and so is the prompt in it.
    EXPECT_EQ(recorded(QStringLiteral("modes")), "700\n600\n");
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(CommitMessageGeneratorTest, CodexAnswersThroughItsFile)
{
    answer(QStringLiteral("reply"), "\n fix: codex \n");
    CommitMessageGenerator generator(30s);
    const auto message = generator.generate(CLIProviderType::Codex, m_tool, AgentModel::sonnet(), QStringLiteral("S"));
    EXPECT_EQ(message.value(), "fix: codex");
    const QStringList arguments = QString::fromUtf8(recorded(QStringLiteral("arguments"))).split(QLatin1Char('\n'));
    // Indexes 0 to 9 are fixed and end with -o. Index 10 is the path of the answer file, of which
    // only the start of the name is checked.
    EXPECT_EQ(arguments.mid(0, 10), (QStringList {"exec", "--ephemeral", "--sandbox", "read-only", "--skip-git-repo-check",
                                                 "--color", "never", "-m", "gpt-5.4", "-o"}));
    EXPECT_TRUE(QFileInfo(arguments.at(10)).fileName().startsWith(QStringLiteral("commit_msg_out_")));
    EXPECT_EQ(leftovers(), QStringList());

    // Without a reply the script writes nothing to the answer file and still exits with 0. That
    // counts as success with an empty message, not as a failure.
    QFile::remove(m_out + QStringLiteral("/reply"));
    EXPECT_EQ(generator.generate(CLIProviderType::Codex, m_tool, AgentModel::sonnet(), QStringLiteral("S")).value(), "");
}

TEST_F(CommitMessageGeneratorTest, FailuresAndTheTimeLimitLeaveNoFiles)
{
    // There is no reply and no standard error here, so the description ends after the exit code
    // with nothing quoted.
    answer(QStringLiteral("status"), "3");
    CommitMessageGenerator generator(30s);
    const auto failed = generator.generate(CLIProviderType::Claude, m_tool, AgentModel::inherit(), QStringLiteral("S"));
    EXPECT_EQ(failed.reason().description(),
              "Commit message generation failed: claude -p exited with code 3");
    const auto codexFailed = generator.generate(CLIProviderType::Codex, m_tool, AgentModel::inherit(), QStringLiteral("S"));
    EXPECT_EQ(codexFailed.reason().description(),
              "Commit message generation failed: codex exec exited with code 3");
    EXPECT_EQ(leftovers(), QStringList());

    // The script only asks whether this file exists, so empty content is enough.
    answer(QStringLiteral("hang"), "");
    // Far below the script's 30 second sleep, so the limit is what ends the run; 500 ms appears as
    // 0.5 s in the description. The prompt has been written by then, so the check below covers
    // cleaning up after a stopped tool.
    CommitMessageGenerator quick(500ms);
    const auto hung = quick.generate(CLIProviderType::Claude, m_tool, AgentModel::inherit(), QStringLiteral("S"));
    EXPECT_EQ(hung.reason().description(),
              "Commit message generation failed: claude -p did not finish within 0.5 s and was stopped");
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(CommitMessageGeneratorTest, AProposedMessageIsPrintableAndWhole)
{
    // The JSON parser turns the escapes into real characters. Colour sequences go as a whole, not
    // just their escape character; the bell, the NUL and the direction controls U+202E and U+2066
    // go too. The tab stays, and \r\n becomes \n.
    answer(QStringLiteral("reply"),
           R"({"result":"fix:\u001b[31m red\u001b[0m\u0007 \u202eok\u0000 after\tNUL\r\nsecond\u2066 line"})");
    CommitMessageGenerator generator(30s);
    EXPECT_EQ(generator.generate(CLIProviderType::Claude, m_tool, AgentModel::inherit(), QStringLiteral("S")).value(),
              "fix: red ok after\tNUL\nsecond line");
    // The title sequence runs from the escape character to the bell and is dropped with its text,
    // and the NUL is dropped without cutting off the y: "feat: xy" remains.
    const char withNul[] = "feat:\x1b]0;title\x07 x\0y\n";
    // The explicit length carries the bytes past the inner NUL, and the minus one leaves out the
    // literal's own terminator.
    answer(QStringLiteral("reply"), QByteArray(withNul, sizeof(withNul) - 1));
    EXPECT_EQ(generator.generate(CLIProviderType::Codex, m_tool, AgentModel::inherit(), QStringLiteral("S")).value(),
              "feat: xy");
}

TEST_F(CommitMessageGeneratorTest, AFailingToolIsQuotedWithWhatToDoNext)
{
    struct Case {
        CLIProviderType provider;
        QByteArray reply;
        QByteArray standardError;
        QString description;
    };
    // The first case quotes the error from the JSON reply, the second falls back to standard error
    // without its blank lines and colours. The third has seven lines, of which the last six are
    // kept, so "a" is missing. Only the two login failures end with advice, worded for the tool
    // that failed.
    const QList<Case> cases {
        {CLIProviderType::Claude, R"({"type":"result","is_error":true,"result":"Invalid API key \u00b7 Please run /login"})", "",
         "Commit message generation failed: claude -p exited with code 1:\nInvalid API key \u00b7 Please run /login\n\n"
         "Log in with the tool: run \"claude\" in a terminal and enter /login, then generate again."},
        {CLIProviderType::Claude, "", "line 1\n\n\x1b[1mline 2\x1b[0m \n  \n", 
         "Commit message generation failed: claude -p exited with code 1:\nline 1\nline 2"},
        {CLIProviderType::Codex, "", "a\nb\nc\nd\ne\nf\nERROR: 401 Unauthorized\n",
         "Commit message generation failed: codex exec exited with code 1:\nb\nc\nd\ne\nf\nERROR: 401 Unauthorized\n\n"
         "Log in with the tool: run \"codex login\" in a terminal, then generate again."},
    };
    answer(QStringLiteral("status"), "1");
    CommitMessageGenerator generator(30s);
    for (const Case& test : cases) {
        // Both files are rewritten in each round, even with nothing in them, so no text of the
        // case before can show up in the next description.
        answer(QStringLiteral("reply"), test.reply);
        answer(QStringLiteral("stderr"), test.standardError);
        const auto failed = generator.generate(test.provider, m_tool, AgentModel::inherit(), QStringLiteral("S"));
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.reason().description(), test.description);
    }
}
