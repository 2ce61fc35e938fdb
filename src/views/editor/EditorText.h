#pragma once

#include <QString>

class QPlainTextEdit;

// The text a plain-text editor holds, exactly as typed: its non-breaking spaces and line separators
// stay what they are (the editor's own plain-text export turns them into spaces and line feeds);
// only the breaks between its paragraphs become line feeds.
class EditorText {
public:
    static QString of(const QPlainTextEdit* editor);
    // The same for the document's raw text, in which paragraphs are parted by U+2029.
    static QString fromRawText(const QString& rawText);
    // The editor keeps every line break as a line feed. Each line that was not edited gets back the
    // break it had in `loaded` ("\r\n", "\n" or a lone "\r"); a new or edited line takes the break most
    // of the loaded lines end with. So saving changes only what was edited.
    static QString withLineEndingsOf(const QString& edited, const QString& loaded);
};
