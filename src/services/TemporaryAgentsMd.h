#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The AGENTS.md through which a `codex` session receives its agent prompt. The file starts with a marker
// line; a project's own AGENTS.md found there is kept, byte for byte, below the prompt and a "---" line.
// When a later session replaces the prompt, the project's text is told apart from the earlier prompt by
// a record of what was written (kept in the app support folder), since either may contain "---". The
// record is written before the file, so a launch cut short at any moment leaves a pair that the next one
// reads right. When the last session that needed the block has ended, the block is taken out again.
class TemporaryAgentsMd {
public:
    static QString marker();

    enum class Outcome {
        Written,
        NoWorkingDirectory,
        // The existing file is not UTF-8 text or cannot be read: it is left as it is.
        LeftUnreadableFile,
        WriteFailed,
    };

    // Puts `prompt` into `workingDirectory`/AGENTS.md, atomically. A link named AGENTS.md is replaced
    // by a file (what it pointed to stays unchanged). When the record cannot be written the file is left
    // as it is (WriteFailed).
    static Outcome write(const QString& prompt, const QString& workingDirectory);

    // Takes this app's block out of `workingDirectory`/AGENTS.md again: the project's own text is left
    // byte for byte, and the file goes when it held only the block. A file changed since so that what
    // is ours can no longer be told apart is left as it is. The record is dropped either way.
    static void remove(const QString& workingDirectory);
    // An AGENTS.md that holds this app's block now, and what the file would be without it.
    struct HeldBlock {
        enum class Without {
            // `projectText` is the project's own text.
            ProjectText,
            // The file held only the block: without it there is no file.
            NoFile,
            // The file was changed so that what is ours can no longer be told apart.
            Unknown,
        };
        // The file's canonical path.
        QString path;
        Without without = Without::Unknown;
        QByteArray projectText;
    };
    // The AGENTS.md files at or below `folder` (compared canonically) that hold this app's block now.
    static QList<HeldBlock> heldBlocks(const QString& folder);

    // Takes out the blocks whose record was written before `startedAt`: those of sessions of an earlier
    // run that ended (or crashed) before its sessions did.
    static void removeLeftovers(const QDateTime& startedAt);
};
