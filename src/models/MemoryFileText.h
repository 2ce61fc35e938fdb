#pragma once

#include "AgentMemory.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The text of a memory file: a YAML front matter (name, description, type, the two dates and, when
// pinned, `pinned: true`), an empty line and the content.
namespace MemoryFileText {

QString serialize(const AgentMemory& memory);
// The memory a file at `filePath` holding `text` stands for; nothing without a front matter that is a
// YAML mapping. Missing or malformed values take their defaults, the dates `readTime`. The memory has
// storage Shared and ownership Agent; the caller sets the folder's.
std::optional<AgentMemory> parse(const QString& text, const QString& filePath, const QDateTime& readTime);
// The id of the memory kept in the file at this absolute path: the same for every reading.
QUuid idForPath(const QString& filePath);
// Internet date-time text with whole seconds and "Z" or a numeric offset.
std::optional<QDateTime> parseDate(const QString& text);

}  // namespace MemoryFileText
