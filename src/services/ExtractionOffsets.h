#pragma once

#include "Agent.h"
#include "Result.h"

#include <QString>

// How many non-empty lines of each transcript an agent's extractions have processed, kept in
// `.extraction_offsets.json` of the agent's memory folder as {"<transcript file name>": count}.
namespace ExtractionOffsets {

// The agent's offsets file; empty for an agent without a memory folder.
QString filePath(const Agent& agent);

// The stored count of that transcript; 0 when the file or the entry is missing or damaged.
int read(const QString& offsetsFile, const QString& transcriptFileName);

// Stores the count, keeping the other transcripts' entries. The file is replaced as a whole, so a
// crash never leaves a torn file that would send every transcript again; the folder is not created.
// Else why it could not be written: the old counts then stay in force.
Result<void> save(const QString& offsetsFile, const QString& transcriptFileName, int count);

}  // namespace ExtractionOffsets
