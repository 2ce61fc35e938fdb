#include "DesktopEntryExec.h"

#include <QUrl>

namespace {

// Splits the value into arguments; each keeps its field codes for the second pass. False for an
// unclosed quote.
bool splitArguments(const QString& exec, QStringList& words)
{
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return false;
    if (inWord)
        words.append(word);
    return true;
}

}  // namespace

std::optional<DesktopEntryExec::Command> DesktopEntryExec::expand(const QString& exec, const QString& filePath,
                                                                  const QString& name, const QString& icon,
                                                                  const QString& entryPath)
{
    QStringList words;
    if (!splitArguments(exec, words) || words.isEmpty())
        return std::nullopt;
    QStringList arguments;
    bool fileGiven = false;
    const QString fileUrl = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    for (const QString& word : words) {
        // A field code that stands alone may expand to a whole argument, or to none.
        if (word == QLatin1String("%f") || word == QLatin1String("%F") || word == QLatin1String("%u")
            || word == QLatin1String("%U")) {
            if (!fileGiven)
                arguments.append(word.at(1).toLower() == QLatin1Char('f') ? filePath : fileUrl);
            fileGiven = true;
            continue;
        }
        if (word == QLatin1String("%i")) {
            if (!icon.isEmpty())
                arguments << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        for (int i = 0; i < word.size(); ++i) {
            if (word.at(i) != QLatin1Char('%') || i + 1 >= word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            if (code == QLatin1Char('%'))
                expanded += QLatin1Char('%');
            else if (code == QLatin1Char('c'))
                expanded += name;
            else if (code == QLatin1Char('k'))
                expanded += entryPath;
            else if ((code == QLatin1Char('f') || code == QLatin1Char('u')) && !fileGiven) {
                expanded += code == QLatin1Char('f') ? filePath : fileUrl;
                fileGiven = true;
            }
        }
        // A code that stands alone and gives nothing (a deprecated one, an empty name) leaves no argument.
        if (word.size() == 2 && word.at(0) == QLatin1Char('%') && expanded.isEmpty())
            continue;
        arguments.append(expanded);
    }
    if (!fileGiven)
        arguments.append(filePath);
    const QString program = arguments.takeFirst();
    if (program.isEmpty())
        return std::nullopt;
    return Command {program, arguments};
}
