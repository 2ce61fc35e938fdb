/*
 * Turns a document's raw text into text with \n breaks, and gives an edited text back the \r\n
 * breaks its loaded text had throughout.
 */
#include "EditorText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString EditorText::of(const QPlainTextEdit* editor)
{
    return fromRawText(editor->document()->toRawText());
}

QString EditorText::fromRawText(const QString& rawText)
{
    QString text = rawText;
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString EditorText::withLineEndingsOf(const QString& edited, const QString& loaded)
{
    const int breaks = loaded.count(QLatin1Char('\n'));
    // Mixed endings, say 3 breaks of which 2 are \r\n, leave the edited text as it is.
    if (breaks == 0 || loaded.count(QLatin1String("\r\n")) != breaks)
        return edited;
    QString text = edited;
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
