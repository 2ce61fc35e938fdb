/*
 * Cuts a definition text at its front-matter fences by plain string search, without reading the
 * YAML between them.
 */
#include "Frontmatter.h"

Frontmatter Frontmatter::split(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("---")))
        return Frontmatter {std::nullopt, text};
    const QString rest = trimmed.mid(3);
    // Two fences on adjacent lines match at 0 and give an empty header, not a missing one.
    const int close = rest.indexOf(QLatin1String("\n---"));
    if (close < 0)
        return Frontmatter {std::nullopt, text};
    return Frontmatter {rest.left(close).trimmed(), rest.mid(close + 4).trimmed()};
}
