#include "DefinitionFile.h"

#include "AgentConfigService.h"
#include "Frontmatter.h"
#include "Utf8Text.h"
#include "YamlWriter.h"

#include <QDebug>

namespace DefinitionFile {

bool isUsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<QString> readText(const QString& path)
{
    std::optional<QString> text = Utf8Text::readFile(path);
    if (text && text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return text;
}

std::optional<Parsed> parse(const QString& text, const QString& yamlFailurePrefix)
{
    const Frontmatter parts = Frontmatter::split(text);
    if (!parts.header)
        return std::nullopt;
    QString error;
    auto document = YamlLoader::load(*parts.header, &error);
    if (!document) {
        qWarning().noquote() << yamlFailurePrefix + error;
        return std::nullopt;
    }
    if (!document->root.isStringKeyedMap())
        return std::nullopt;
    return Parsed {std::move(*document), parts.body};
}

QStringList toolsLines(const QString& key, const QStringList& tools)
{
    const QString joined = tools.join(QStringLiteral(", "));
    if (AgentConfigService::parseToolsList(joined) == tools)
        return {key + QStringLiteral(": ") + YamlWriter::scalar(joined)};
    QStringList lines {key + QLatin1Char(':')};
    for (const QString& tool : tools)
        lines.append(QStringLiteral("  - ") + YamlWriter::scalar(tool));
    return lines;
}

}  // namespace DefinitionFile
