/*
 * Finds desktop entries by id, reads the few keys needed and starts the application they describe.
 * entryOf() picks the file for an id and readEntry() parses it; find() then decides whether the
 * entry can be used, and the other lookups and launch() build on it. installedApplications()
 * instead walks the folders itself, because it needs every id. Nothing is cached between calls.
 */
#include "ExternalEditorService.h"

#include "DesktopEntryExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Desktop-file ids with the names to show, which take precedence over the entry's own Name. Keep
// the array size equal to the number of rows: with fewer rows the remaining pairs would hold null
// pointers.
const std::array<std::pair<const char*, const char*>, 8> kKnownEditors {{
    {"code.desktop", "Visual Studio Code"},
    {"cursor.desktop", "Cursor"},
    {"dev.zed.Zed.desktop", "Zed"},
    {"sublime_text.desktop", "Sublime Text"},
    {"typora.desktop", "Typora"},
    {"org.kde.kate.desktop", "Kate"},
    {"org.gnome.TextEditor.desktop", "Text Editor"},
    {"org.gnome.gedit.desktop", "gedit"},
}};

// The values of one entry file. A key the file lacks keeps its default, so an entry without a Type
// is not an application.
struct Entry {
    QString path;
    QString name;
    QString exec;
    QString icon;
    bool terminal = false;
    bool hidden = false;
    bool noDisplay = false;
    bool application = false;
};

// The key file's escapes in a value: \s, \n, \t, \r and \\.
QString unescaped(const QString& value)
{
    // One pass from left to right, so an escaped backslash cannot start another escape: two
    // backslashes and an "n" give one backslash and an "n", not a newline. Unknown escapes keep
    // their backslash, which leaves the quoting inside Exec for DesktopEntryExec to read.
    QString result;
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the end of the value is kept as it is.
        if (value.at(i) != QLatin1Char('\\') || i + 1 >= value.size()) {
            result += value.at(i);
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            result += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            result += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            result += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        else
            result += QLatin1Char('\\') + QString(next);
    }
    return result;
}

std::optional<Entry> readEntry(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Entry entry;
    entry.path = path;
    // Other groups, such as "[Desktop Action ...]", have Name and Exec keys too, which would
    // overwrite the main ones.
    bool inMainGroup = false;
    QTextStream in(&file);
    // Desktop entries are UTF-8, while the stream would otherwise decode by the locale.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        // The key is compared whole, so a translated "Name[de]" is passed over and the plain Name
        // is used.
        const QString key = line.left(equals).trimmed();
        // Only the first "=" splits the line: "Exec=env A=1 app" keeps "env A=1 app". Trimming
        // comes before unescaping, so a space written as \s at either end survives.
        const QString value = unescaped(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Type"))
            entry.application = value == QLatin1String("Application");
    }
    return entry;
}

// The first entry of the id in the application folders, the user's before the system's.
std::optional<Entry> entryOf(const QString& id)
{
    // The id must be a bare file name; a "/" could lead out of the application folders.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = folder + QLatin1Char('/') + id;
        // The first file that exists decides, even if it cannot be read or is hidden. A user's
        // entry with Hidden=true therefore masks the system's entry of that id.
        if (QFileInfo::exists(path))
            return readEntry(path);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ExternalEditorService::Editor> ExternalEditorService::find(const QString& id)
{
    const std::optional<Entry> entry = entryOf(id);
    // NoDisplay is not tested here, unlike in installedApplications(): such an entry is left out
    // of the list but can still be found by id.
    if (!entry || entry->hidden || entry->terminal || !entry->application || entry->exec.isEmpty())
        return std::nullopt;
    // Only the last suffix is dropped, so "org.kde.kate.desktop" without a Name shows as
    // "org.kde.kate".
    return Editor {id, entry->name.isEmpty() ? QFileInfo(id).completeBaseName() : entry->name, entry->path};
}

QList<ExternalEditorService::Editor> ExternalEditorService::availableEditors()
{
    QList<Editor> editors;
    for (const auto& [id, name] : kKnownEditors) {
        if (const auto found = find(QString::fromLatin1(id)))
            editors.append(Editor {found->id, QString::fromLatin1(name), found->entryPath});
    }
    return editors;
}

QList<ExternalEditorService::Editor> ExternalEditorService::installedApplications()
{
    QList<Editor> editors;
    QSet<QString> seen;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QStringList ids = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable);
        for (const QString& id : ids) {
            // The first folder's entry of an id hides the others, also when it is hidden itself.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const std::optional<Entry> entry = readEntry(folder + QLatin1Char('/') + id);
            if (!entry || entry->hidden || entry->noDisplay || entry->terminal || !entry->application || entry->exec.isEmpty())
                continue;
            editors.append(Editor {id, entry->name.isEmpty() ? QFileInfo(id).completeBaseName() : entry->name, entry->path});
        }
    }
    // Ids are unique in the list, so comparing them on equal names gives a fixed order that
    // std::sort alone would not promise.
    std::sort(editors.begin(), editors.end(), [](const Editor& a, const Editor& b) {
        const int byName = QString::localeAwareCompare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return editors;
}

QString ExternalEditorService::displayName(const std::optional<QString>& id)
{
    if (!id)
        return QStringLiteral("Default");
    // The table is asked before the disk, so a known editor keeps its name even when it is not
    // installed.
    for (const auto& [known, name] : kKnownEditors) {
        if (*id == QLatin1String(known))
            return QString::fromLatin1(name);
    }
    if (const auto found = find(*id))
        return found->name;
    return QStringLiteral("Default");
}

Result<void> ExternalEditorService::launch(const QString& id, const QString& filePath)
{
    const std::optional<Entry> entry = entryOf(id);
    // find() applies the usability rules, while the entry supplies the Exec and Icon values that
    // Editor does not carry. The entry is dereferenced only after both have succeeded.
    const auto command = entry && find(id)
        ? DesktopEntryExec::expand(entry->exec, filePath, entry->name, entry->icon, entry->path)
        : std::nullopt;
    if (!command)
        return Failure(QStringLiteral("%1 is no application that can open files: choose another editor in Settings").arg(id));
    // The application runs on independently of this one; only a failure to start is noticed, not
    // how it ends.
    if (!QProcess::startDetached(command->program, command->arguments))
        return Failure(QStringLiteral("Could not start %1: check that it is still installed").arg(command->program));
    return {};
}

bool ExternalEditorService::mayRun(const QString& filePath)
{
    const QFileInfo info(filePath);
    // The suffix counts in any letter case, and even if the file does not exist. isFile() keeps
    // out folders, whose execute permission only means they can be entered.
    return info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0
        || (info.isFile() && info.isExecutable());
}
