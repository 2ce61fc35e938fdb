#include "EditorText.h"

#include <QPlainTextEdit>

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
        {QStringLiteral("mixed\r\nbreaks\n"), QStringLiteral("mixed\nbreaks\n"), QStringLiteral("mixed\nbreaks\n")},
        {QStringLiteral("one line"), QStringLiteral("one\nline"), QStringLiteral("one\nline")},
    };
    for (const auto& [loaded, editorText, expected] : cases)
        EXPECT_EQ(EditorText::withLineEndingsOf(editorText, loaded), expected) << loaded.toStdString();

    QPlainTextEdit editor;
    const QString crlf = QStringLiteral("first\r\nsecond\r\n");
    editor.setPlainText(crlf);
    EXPECT_EQ(EditorText::withLineEndingsOf(EditorText::of(&editor), crlf), crlf);
}
