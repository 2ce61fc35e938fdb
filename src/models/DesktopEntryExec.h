#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The `Exec` key of a desktop entry (an application's .desktop file), turned into a program and its
// arguments for one file, following the freedesktop rules for desktop entries: the value is split into
// arguments at unquoted spaces; double quotes group, and inside them a backslash escapes `"`, `` ` ``,
// `$` and `\`; `%f`, `%F`, `%u` and `%U` become the file (its path, or its file URL for the URL
// codes) as one argument, however many spaces or quotes it holds; `%i`, `%c`, `%k` become the icon
// option, the entry's name and its path; `%%` is a percent sign; other field codes are dropped. No
// shell is started here. An entry may start one itself (`sh -c "edit %f"`): where the file lands in
// text a shell will read (inside a quoted argument, or in the command text after a shell's `-c`), it
// is put there in single quotes, as the common desktop libraries do, so a shell reads it as one word.
// Either way nothing in the file's name is ever run.
namespace DesktopEntryExec {

struct Command {
    QString program;
    QStringList arguments;
};

// None when the value is empty, has an unclosed quote or names no program. Without a file field code
// the file is added as the last argument, so that the editor still gets it.
std::optional<Command> expand(const QString& exec, const QString& filePath, const QString& name = QString(),
                              const QString& icon = QString(), const QString& entryPath = QString());

}  // namespace DesktopEntryExec
