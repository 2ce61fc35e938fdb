/*
 * Reads definition files and writes their tools lists back. Text goes from readText() to parse(),
 * which splits it, loads the front matter as YAML and accepts only a mapping with text keys. YAML
 * errors are moved from the reader's line count to the file's before they are returned.
 * toolsLines() works the other way and tests its short form against the parser that will read it.
 */
#include "DefinitionFile.h"

#include "AgentConfigService.h"
#include "Frontmatter.h"
#include "Logger.h"
#include "Utf8Text.h"
#include "YamlWriter.h"

#include <QDebug>
#include <QRegularExpression>

namespace DefinitionFile {

bool isUsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

Result<QString, FileReadError> readText(const QString& path)
{
    auto text = Utf8Text::readFile(path, kMaxFileBytes);
    if (!text.ok()) {
        if (text.reason().reason != FileReadError::Reason::Missing)
            Logger(QStringLiteral("DefinitionFile")).warning(QStringLiteral("Skipped %1: %2").arg(path, text.reason().reasonText()));
        return text;
    }
    // A reference into `text`, so removing the mark changes the very result that is returned.
    QString& read = text.value();
    if (read.startsWith(QChar(0xFEFF)))
        read.remove(0, 1);
    return text;
}

namespace {

// The number of lines of `text` before its front matter's first line: the YAML reader counts from there.
int linesBeforeHeader(const QString& text)
{
    int at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    at += 3;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return int(text.left(at).count(QLatin1Char('\n')));
}

// The YAML reader's error with the line counted in the whole file, the place first: a row cut short for
// width still shows where to look.
QString placedYamlError(const QString& error, const QString& text)
{
    // The dot also matches newlines, so a message of several lines is still recognised. The greedy
    // first group leaves the last "at line" as the place.
    static const QRegularExpression place(QStringLiteral("^(.*) at line (\\d+), column (\\d+)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = place.match(error);
    if (!found.hasMatch())
        return error;
    return QStringLiteral("Line %1, column %2: %3")
        .arg(found.captured(2).toInt() + linesBeforeHeader(text))
        .arg(found.captured(3), found.captured(1));
}

}  // namespace

Result<Parsed> parse(const QString& text, const QString& filePath, const QString& yamlFailurePrefix)
{
    const Frontmatter parts = Frontmatter::split(text);
    if (!parts.header)
        return Failure(QStringLiteral("No front matter: the file must begin with a \"---\" line and have another after it"));
    Result<YamlDocument> document = YamlLoader::load(*parts.header);
    if (!document.ok()) {
        const QString error = document.error();
        qWarning().noquote() << yamlFailurePrefix + (filePath.isEmpty() ? error : filePath + QStringLiteral(": ") + error);
        return Failure(placedYamlError(error, text));
    }
    if (!document.value().root.isStringKeyedMap())
        return Failure(QStringLiteral("The front matter is not a list of \"name: value\" lines"));
    return Parsed {std::move(document).value(), parts.body};
}

QStringList toolsLines(const QString& key, const QStringList& tools)
{
    const QString joined = tools.join(QStringLiteral(", "));
    // Items "a, b" and "c" join to "a, b, c", which does not read back as the same two items, so
    // they get one list line each.
    if (AgentConfigService::parseToolsList(joined) == tools)
        return {key + QStringLiteral(": ") + YamlWriter::scalar(joined)};
    QStringList lines {key + QLatin1Char(':')};
    for (const QString& tool : tools)
        lines.append(QStringLiteral("  - ") + YamlWriter::scalar(tool));
    return lines;
}

}  // namespace DefinitionFile
