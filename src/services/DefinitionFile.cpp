#include "DefinitionFile.h"

#include "AgentConfigService.h"
#include "Frontmatter.h"
#include "Logger.h"
#include "Utf8Text.h"
#include "YamlWriter.h"

#include <QDebug>

namespace DefinitionFile {

bool isUsableName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::variant<QString, FileReadError> readText(const QString& path)
{
    auto text = Utf8Text::readFile(path, kMaxFileBytes);
    if (auto* error = std::get_if<FileReadError>(&text)) {
        if (error->reason != FileReadError::Reason::Missing)
            Logger(QStringLiteral("DefinitionFile")).warning(QStringLiteral("Skipped %1: %2").arg(path, error->reasonText()));
        return text;
    }
    QString& read = std::get<QString>(text);
    if (read.startsWith(QChar(0xFEFF)))
        read.remove(0, 1);
    return text;
}

std::optional<Parsed> parse(const QString& text, const QString& filePath, const QString& yamlFailurePrefix)
{
    const Frontmatter parts = Frontmatter::split(text);
    if (!parts.header)
        return std::nullopt;
    QString error;
    auto document = YamlLoader::load(*parts.header, &error);
    if (!document) {
        qWarning().noquote() << yamlFailurePrefix + (filePath.isEmpty() ? error : filePath + QStringLiteral(": ") + error);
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
