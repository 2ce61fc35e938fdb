/*
 * Builds the text that agent sessions receive at launch, and clears away skill files which that
 * text has replaced. combined() decides which parts a session gets, and tomlBasicString() turns a
 * value into a quoted TOML string, one Unicode scalar at a time through appendScalar(). The
 * functions keep no state between calls. removeLegacySkills() alone touches the disk, and deletes
 * a file only after its content has been recognised.
 */
#include "SessionControlPrompt.h"

#include "DefinitionFile.h"
#include "Logger.h"
#include "Utf8Text.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The agents read this text verbatim; the helper's commands and options it names are the helper's.
const char* const kIntegrationText = R"TEXT(# Brindlow app integration

This session runs inside the Brindlow Linux desktop app. The app bundles a helper CLI whose path is in `$BRINDLOW_CLI`. Use it for the requests below; report the command's outcome honestly and never claim success if it failed.

## Open a file in the editor pane

When the user asks to open, show, or display a specific file in the editor (e.g. "このファイルを開いて", "open this file in the editor", "show me the file you just edited"), run:

```bash
"$BRINDLOW_CLI" open "<path>"
```

Relative paths resolve against the current directory; prefer absolute paths. If it is ambiguous which file is meant, ask. Text files must be UTF-8; images and videos open as previews.

When the user wants the file shown side by side with this session — split view, next to the terminal, without hiding the chat (e.g. "分割画面で表示して", "横に出して", "ターミナルの隣で開いて", "show it side by side") — add `--beside`:

```bash
"$BRINDLOW_CLI" open --beside "<path>"
```

It opens the file in the pane next to this session, splitting the window if there is only one pane, and keeps this session's terminal visible. HTML files open as a rendered page (the user can switch to source with the eye button).

## Split a topic into a new session tab

When the user asks to continue a topic in a separate session or split the conversation (e.g. "この件は別セッションで進めて", "セッション分けて", "split this into a new session"):

1. Identify the topic; ask if ambiguous.
2. Write a handoff prompt to a temporary file (`FILE=$(mktemp)`), in the user's language. The new session starts with zero context, so never reference "the discussion above". Structure it as Background (decisions already made), Task (a direct instruction), Relevant files (absolute paths), and Constraints.
3. Run:
   ```bash
   "$BRINDLOW_CLI" split --title "<short tab title>" --prompt-file "$FILE" --cwd "<absolute project root>"
   ```
   `--cwd` defaults to the current directory; pass it when the topic belongs to another project.
4. Relay the output, then continue the current conversation with the remaining topics.

The new session runs the same agent and model as this one. To run a specific agent instead — e.g. when the user asks to start a session with an agent ("〇〇エージェントでセッション起動して"), including one you just created — add `--agent "<agent name or absolute path to its .md file>"`. A name is looked up in `<cwd>/.claude/agents/` and then `~/.claude/agents/`; prefer the absolute path for an agent you just wrote. Without `--cwd`, the session starts in the agent's project root.

## Register a project

Brindlow only lists agents from `~/.claude/agents/` and from registered projects. Whenever you create an agent file under `<dir>/.claude/agents/`, or the user asks to add a directory as a project (e.g. "プロジェクトに追加して"), run:

```bash
"$BRINDLOW_CLI" add-project "<absolute project root>"
```

It is a no-op for directories that are already registered and does not switch the user's current project.)TEXT";

// Skills that older versions installed for what the integration text now says.
const char* const kLegacySkillNames[] = {"brindlow-open-file", "brindlow-session-split"};

// Takes a whole Unicode scalar rather than a UTF-16 unit, so a character outside the basic plane
// is copied in one piece. The short escapes are handled first, which leaves the numeric form below
// for the remaining control characters.
void appendScalar(QString& out, char32_t scalar)
{
    switch (scalar) {
    case U'\t':
        out += QLatin1String("\\t");
        return;
    case U'\n':
        out += QLatin1String("\\n");
        return;
    case U'\r':
        out += QLatin1String("\\r");
        return;
    case U'"':
        out += QLatin1String("\\\"");
        return;
    case U'\\':
        out += QLatin1String("\\\\");
        return;
    default:
        break;
    }
    if (scalar < 0x20 || scalar == 0x7F) {
        out += QLatin1String("\\u") + QString::number(uint(scalar), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        return;
    }
    out += QString::fromUcs4(&scalar, 1);
}

}  // namespace

namespace SessionControlPrompt {

QString text()
{
    // The literal holds Japanese phrases as UTF-8 bytes; reading it as Latin-1 would garble them.
    return QString::fromUtf8(kIntegrationText);
}

std::optional<QString> combined(const std::optional<QString>& memoryContext, bool cliAvailable)
{
    QStringList parts;
    if (cliAvailable)
        parts << text();
    if (memoryContext && !memoryContext->isEmpty())
        parts << *memoryContext;
    // Callers can tell "nothing to add" from an empty prompt. The separator is put between parts
    // only, so a single part comes back unchanged.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1String("\n\n---\n\n"));
}

QString tomlBasicString(const QString& value)
{
    QString out = QStringLiteral("\"");
    // toUcs4() joins surrogate pairs into one scalar before the escaping.
    for (const char32_t scalar : value.toUcs4())
        appendScalar(out, scalar);
    out += QLatin1Char('"');
    return out;
}

// Can run at every launch: once a skill is gone its file no longer reads, and the loop passes on
// to the next name. A problem with one skill does not stop the other.
void removeLegacySkills()
{
    const Logger log(QStringLiteral("SessionControlPrompt"));
    for (const char* name : kLegacySkillNames) {
        const QString skillName = QString::fromLatin1(name);
        const QString folder = QDir::homePath() + QStringLiteral("/.claude/skills/") + skillName;
        const QString file = folder + QStringLiteral("/SKILL.md");
        const auto read = Utf8Text::readFile(file, DefinitionFile::kMaxFileBytes);
        // Points into `read`, which must stay alive while the text is checked. The check below
        // wants the name line directly after the opening dashes and ended by a line feed, so a
        // skill named "brindlow-open-file-2" does not match "brindlow-open-file".
        const QString* text = read.ok() ? &read.value() : nullptr;
        // Only the file an older version wrote goes; a user's own skill of that name stays. The skill
        // loaders report a file that cannot be read.
        if (!text || !text->startsWith(QStringLiteral("---\nname: ") + skillName + QLatin1Char('\n'))
            || !text->contains(QLatin1String("$BRINDLOW_CLI")))
            continue;
        QFile skillFile(file);
        // When the file cannot be deleted, its folder is left as it is and no success is logged.
        if (!skillFile.remove()) {
            log.info(QStringLiteral("failed to remove legacy skill %1: %2").arg(file, skillFile.errorString()));
            continue;
        }
        // Hidden and system entries count too, so a dot file or a dangling link the user put there
        // keeps the folder. rmdir() removes empty folders only, so a file added after the listing
        // also keeps it.
        QDir skillFolder(folder);
        if (skillFolder.exists()
            && skillFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            QDir().rmdir(folder);
        log.info(QStringLiteral("removed legacy skill at ") + file);
    }
}

}  // namespace SessionControlPrompt
