#pragma once

#include "CreationVariant.h"

#include <QString>

// The system prompt of an AI-assisted creation: what the assistant creates, the folder it writes into
// and the file format. The folder is inserted as it is, unquoted, in the prompt's first sentence.
namespace CreationPrompt {

QString text(const CreationVariant& variant, const QString& targetDirectory);

}  // namespace CreationPrompt
