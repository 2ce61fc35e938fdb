#include "DesktopEntryExec.h"

#include "LoginShell.h"

#include <QFileInfo>
#include <QUrl>
#include <QVector>

namespace {

// One argument as written, with its field codes still in it, and for each character whether it stood
// inside double quotes.
struct Word {
    QString text;
    QVector<bool> quoted;

    void add(QChar c, bool inQuotes)
    {
        text += c;
        quoted.append(inQuotes);
    }
};

// Splits the value into arguments. False for an unclosed quote.
bool splitArguments(const QString& exec, QList<Word>& words)
{
    Word word;
    bool inWord = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                word.add(exec.at(++i), true);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word.add(c, true);
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words.append(word);
            word = Word();
            inWord = false;
        } else {
            word.add(c, false);
            inWord = true;
        }
    }
    if (quoted)
        return false;
    if (inWord)
        words.append(word);
    return true;
}

bool isShell(const QString& program)
{
    static const QStringList shells {QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("dash"),
                                     QStringLiteral("zsh"), QStringLiteral("ksh"),  QStringLiteral("mksh"),
                                     QStringLiteral("ash"), QStringLiteral("yash"), QStringLiteral("posh"),
                                     QStringLiteral("fish"), QStringLiteral("csh"), QStringLiteral("tcsh")};
    return shells.contains(QFileInfo(program).fileName());
}

// The index of the argument a shell will run as its command text (`sh -c TEXT`, `env A=1 bash -lc
// TEXT`), or -1.
int shellCommandText(const QList<Word>& words)
{
    int program = 0;
    if (!words.isEmpty() && QFileInfo(words.first().text).fileName() == QLatin1String("env")) {
        program = 1;
        while (program < words.size()
               && (words.at(program).text.startsWith(QLatin1Char('-')) || words.at(program).text.contains(QLatin1Char('='))))
            ++program;
    }
    if (program >= words.size() || !isShell(words.at(program).text))
        return -1;
    for (int i = program + 1; i < words.size(); ++i) {
        const QString& option = words.at(i).text;
        if (option.startsWith(QLatin1String("--")))
            continue;
        if (!option.startsWith(QLatin1Char('-')))
            return -1;
        if (option.contains(QLatin1Char('c')))
            return i + 1 < words.size() ? i + 1 : -1;
    }
    return -1;
}

bool isFileCode(QChar code)
{
    return code == QLatin1Char('f') || code == QLatin1Char('F') || code == QLatin1Char('u') || code == QLatin1Char('U');
}

}  // namespace

std::optional<DesktopEntryExec::Command> DesktopEntryExec::expand(const QString& exec, const QString& filePath,
                                                                  const QString& name, const QString& icon,
                                                                  const QString& entryPath)
{
    QList<Word> words;
    if (!splitArguments(exec, words) || words.isEmpty())
        return std::nullopt;
    const int commandText = shellCommandText(words);
    QStringList arguments;
    bool fileGiven = false;
    const QString fileUrl = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    for (int index = 0; index < words.size(); ++index) {
        const QString& word = words.at(index).text;
        const bool shellText = index == commandText;
        // A field code that stands alone may expand to a whole argument, or to none.
        if (!shellText && word.size() == 2 && word.at(0) == QLatin1Char('%') && isFileCode(word.at(1))) {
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
            const bool inQuotes = words.at(index).quoted.at(i);
            const QChar code = word.at(++i);
            if (code == QLatin1Char('%'))
                expanded += QLatin1Char('%');
            else if (code == QLatin1Char('c'))
                expanded += name;
            else if (code == QLatin1Char('k'))
                expanded += entryPath;
            else if ((shellText || code == QLatin1Char('f') || code == QLatin1Char('u')) && isFileCode(code) && !fileGiven) {
                const QString file = code.toLower() == QLatin1Char('f') ? filePath : fileUrl;
                // Text around the code in quotes is most likely a shell's to read: the name is one
                // quoted word of it, never commands.
                expanded += shellText || inQuotes ? LoginShell::quote(file) : file;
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
