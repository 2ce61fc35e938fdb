#pragma once

#include <QString>

#include <optional>

// The agent tools' own conversation identifiers, as Brindlow learns them from a session's output or
// from transcript file names. An identifier ends up in file paths and in the command line of a later
// resume, so only the tools' UUID form is ever accepted.
namespace ResumeIdentifier {

// Eight, four, four, four and twelve hexadecimal digits joined by hyphens, in either case.
bool isValid(const QString& identifier);

// The identifier of the resume line in a terminal's text. The patterns are tried in order
// (--resume "id", --resume <uuid>, codex resume "id", codex resume <uuid>); the first pattern with a
// valid identifier wins, and within it the last such line, so a later conversation beats an earlier one.
std::optional<QString> extract(const QString& text);

}  // namespace ResumeIdentifier
