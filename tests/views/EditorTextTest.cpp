#include "editor/EditorText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(EditorTextTest, TheEditorsTextComesBackAsTyped)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("one line"),
        QStringLiteral("no final newline\nsecond"),
        QStringLiteral("final newline\n"),
        QStringLiteral("\n\nblank lines\n\n"),
        QStringLiteral("non\u00a0breaking\u00a0spaces"),
        QStringLiteral("line\u2028separator"),
        QStringLiteral("tabs\tand  spaces  \n"),
    };
    QPlainTextEdit editor;
    for (const QString& text : cases) {
        editor.setPlainText(text);
        EXPECT_EQ(EditorText::of(&editor), text) << text.toStdString();
    }
}

TEST(EditorTextTest, LineBreaksOfTheLoadedTextAreKept)
{
    const struct {
        QString loaded;
        QString editorText;
        QString expected;
    } cases[] = {
        {QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\nc\n"), QStringLiteral("a\r\nb\r\nc\r\n")},
        {QStringLiteral("a\nb\n"), QStringLiteral("a\nb\nc\n"), QStringLiteral("a\nb\nc\n")},
        {QStringLiteral("mixed\r\nbreaks\n"), QStringLiteral("mixed\nbreaks\n"), QStringLiteral("mixed\r\nbreaks\n")},
        {QStringLiteral("one line"), QStringLiteral("one\nline"), QStringLiteral("one\nline")},
    };
    for (const auto& [loaded, editorText, expected] : cases)
        EXPECT_EQ(EditorText::withLineEndingsOf(editorText, loaded), expected) << loaded.toStdString();

    QPlainTextEdit editor;
    const QString crlf = QStringLiteral("first\r\nsecond\r\n");
    editor.setPlainText(crlf);
    EXPECT_EQ(EditorText::withLineEndingsOf(EditorText::of(&editor), crlf), crlf);
}

// Each line keeps the break it had on disk unless it was edited; new lines take the file's usual break.
TEST(EditorTextTest, AnEditElsewhereLeavesEveryOtherLineByteForByte)
{
    const struct {
        QString loaded;
        QString editorText;
        QString expected;
    } cases[] = {
        // mixed endings, one line edited in the middle
        {QStringLiteral("a\r\nb\nc\r\nd\n"), QStringLiteral("a\nB!\nc\nd\n"), QStringLiteral("a\r\nB!\nc\r\nd\n")},
        // a lone CR stays a lone CR
        {QStringLiteral("old mac\rline two\r\nend"), QStringLiteral("old mac\nline two\nend!"), QStringLiteral("old mac\rline two\r\nend!")},
        // a line inserted takes the dominant CRLF, the LF line keeps its LF
        {QStringLiteral("a\r\nb\r\nc\nd"), QStringLiteral("a\nnew\nb\nc\nd"), QStringLiteral("a\r\nnew\r\nb\r\nc\nd")},
        // a line removed
        {QStringLiteral("a\r\nb\nc\r\n"), QStringLiteral("a\nc\n"), QStringLiteral("a\r\nc\r\n")},
        // a break added at the end of a file without one
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
        // non-breaking spaces and line separators are text, not breaks
        {QStringLiteral("x\u00a0y\r\nz\u2028w\n"), QStringLiteral("x\u00a0y\nz\u2028w!\n"), QStringLiteral("x\u00a0y\r\nz\u2028w!\n")},
    };
    for (const auto& [loaded, editorText, expected] : cases)
        EXPECT_EQ(EditorText::withLineEndingsOf(editorText, loaded), expected) << loaded.toStdString();

    // Through the editor: what it shows after an edit, saved back.
    const QString disk = QStringLiteral("one\r\ntwo\nthree\u00a0\rfour\r\n");
    QPlainTextEdit editor;
    editor.setPlainText(disk);
    QTextCursor cursor(editor.document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("!"));
    EXPECT_EQ(EditorText::withLineEndingsOf(EditorText::of(&editor), disk), QStringLiteral("one\r\ntwo\nthree\u00a0\rfour!\r\n"));
}
