#pragma once

#include "TerminalPalette.h"
#include "TerminalTheme.h"

#include <QByteArray>
#include <QString>

// The terminal emulator takes its colours from colour-scheme files. Each set of theme colours and
// palette becomes one file, named after its content, in a cache folder the emulator is told about.
namespace TerminalColorSchemeFiles {

// `$XDG_CACHE_HOME/Brindlow/color-schemes`.
QString folder();
// The file's text: background, text colour and the 16 indexed colours.
QByteArray schemeText(const TerminalTheme& theme, const TerminalPalette& palette);
// The path of the scheme file for these colours, written when missing; empty when it cannot be.
QString schemeFile(const TerminalTheme& theme, const TerminalPalette& palette);

}  // namespace TerminalColorSchemeFiles
