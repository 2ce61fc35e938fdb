#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The symbol and colour of a file-tree row by the item's kind and extension.
namespace FileTypeLook {

// The symbol's name: "folder" for a folder ("folder.fill" while it is shown open), else by the
// lower-cased extension ("doc.plaintext", "photo", "globe", "terminal",
// "chevron.left.forwardslash.chevron.right", "curlybraces", ...), "doc" otherwise.
QString symbolName(const QString& fileName, bool isDirectory, bool isOpen = false);
// The symbol's colour from `palette`: the accent for a folder, a type colour for some extensions,
// the secondary text colour otherwise.
QColor symbolColor(const QString& fileName, bool isDirectory, const QPalette& palette);
// The bundled drawing that stands for the symbol: its own, or the plain document where none is
// bundled (the tree draws only bundled symbols, tinted).
QString drawnSymbol(const QString& symbolName);

}  // namespace FileTypeLook
