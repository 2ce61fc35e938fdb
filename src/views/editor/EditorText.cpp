#include "editor/EditorText.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVector>

namespace {

struct LoadedLine {
    QStringView text;
    QStringView ending;  // empty on the last line
};

// The lines of a text as it came from disk, each with its own break: "\r\n", "\n" or a lone "\r".
QVector<LoadedLine> loadedLines(const QString& text)
{
    QVector<LoadedLine> lines;
    const QStringView all(text);
    int start = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        const int breakLength = c == QLatin1Char('\r') && i + 1 < all.size() && all.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
        lines.append({all.mid(start, i - start), all.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    lines.append({all.mid(start), QStringView()});
    return lines;
}

QVector<QStringView> editedLines(const QString& text)
{
    QVector<QStringView> lines;
    const QStringView all(text);
    int start = 0;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i) == QLatin1Char('\n')) {
            lines.append(all.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(all.mid(start));
    return lines;
}

// The break most lines of the file end with; a line feed when there is none or a tie with it.
QString dominantEnding(const QVector<LoadedLine>& lines)
{
    int lf = 0;
    int crlf = 0;
    int cr = 0;
    for (const LoadedLine& line : lines) {
        if (line.ending == QLatin1String("\r\n"))
            ++crlf;
        else if (line.ending == QLatin1String("\r"))
            ++cr;
        else if (!line.ending.isEmpty())
            ++lf;
    }
    if (crlf > lf && crlf >= cr)
        return QStringLiteral("\r\n");
    if (cr > lf && cr > crlf)
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

}  // namespace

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
    // Every break of such a file is a line feed, which is what the editor gives back.
    if (!loaded.contains(QLatin1Char('\r')))
        return edited;
    const QVector<LoadedLine> before = loadedLines(loaded);
    const QVector<QStringView> after = editedLines(edited);
    const int n = before.size();
    const int m = after.size();
    // The lines before the first and after the last that differ are untouched: they keep their breaks.
    int prefix = 0;
    while (prefix < n && prefix < m && before.at(prefix).text == after.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < std::min(n, m) - prefix && before.at(n - 1 - suffix).text == after.at(m - 1 - suffix))
        ++suffix;
    const QString dominant = dominantEnding(before);

    QString result;
    result.reserve(edited.size() + edited.size() / 16 + 16);
    for (int i = 0; i < m; ++i) {
        result.append(after.at(i));
        if (i == m - 1)
            break;
        // With as many lines as before, an edited line stayed where it was and keeps its break too.
        int source = -1;
        if (i < prefix || n == m)
            source = i;
        else if (i >= m - suffix)
            source = n - (m - i);
        if (source >= 0 && !before.at(source).ending.isEmpty())
            result.append(before.at(source).ending);
        else
            result.append(dominant);
    }
    return result;
}
