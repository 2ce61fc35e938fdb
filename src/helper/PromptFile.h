#pragma once

#include "Deadline.h"
#include "HelperFailure.h"

#include <cstddef>
#include <string>

// The handoff prompt that a split reads from a file the agent names. Only a regular file is read (links
// are followed): a FIFO or a device could hold the helper past its time budget or feed it without end.
namespace PromptFile {

// The file's bytes when it is a regular file of at most `maxBytes` bytes, read before the deadline; else
// the message to print, which names the file and, for a file too large, the limit.
Result<std::string, HelperFailure> read(const std::string& path, std::size_t maxBytes, const Deadline& deadline);

}  // namespace PromptFile
