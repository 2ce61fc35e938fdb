#pragma once

#include "FileReadError.h"
#include "YamlLoader.h"

#include <QString>
#include <QStringList>


// What agent and skill definitions share on disk: a name that becomes a file or folder name, and a
// text of YAML front matter followed by a body.
namespace DefinitionFile {

// False for a name that would not stay one path component inside its folder: empty, ".", "..", or
// holding a "/" or a NUL character.
bool isUsableName(const QString& name);

// The most bytes a definition file is read with.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The file's text, strict UTF-8, a leading byte-order mark dropped so that the front matter comes first.
// Else why not: it is missing, no regular file, larger than kMaxFileBytes, unreadable or not UTF-8;
// every reason but a missing file is logged once, with the path.
Result<QString, FileReadError> readText(const QString& path);

struct Parsed {
    YamlDocument frontmatter;
    QString body;
};

// The front matter read as a YAML mapping with text keys, and the body (as Frontmatter::split() gives
// it). Else why not, in words for the user: no front matter, the YAML error with the line and column in
// the file (also logged after `yamlFailurePrefix`, with `filePath` when the text has one), or a top level
// that is not such a mapping.
Result<Parsed> parse(const QString& text, const QString& filePath, const QString& yamlFailurePrefix);

// The front matter lines of a tools list under `key`: one line of the items joined by ", " when reading
// it back (AgentConfigService::parseToolsList()) gives the same items; otherwise (an item with a comma
// outside parentheses, edge blanks or nothing in it) a YAML list, which the readers also accept.
QStringList toolsLines(const QString& key, const QStringList& tools);

}  // namespace DefinitionFile
