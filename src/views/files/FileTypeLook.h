#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The symbol and colour of a file-tree row by the item's kind and extension.
namespace FileTypeLook {

// The symbol's name: "folder" for a folder, else by the lower-cased extension ("doc.plaintext",
// "photo", "terminal", "chevron.left.forwardslash.chevron.right", "curlybraces", ...), "doc" otherwise.
QString symbolName(const QString& fileName, bool isDirectory);
// The symbol's colour from `palette`: the accent for a folder, a type colour for some extensions,
// the secondary text colour otherwise.
QColor symbolColor(const QString& fileName, bool isDirectory, const QPalette& palette);
// The bundled drawing that stands for the symbol (the tree draws only bundled symbols, tinted).
QString drawnSymbol(const QString& symbolName);

}  // namespace FileTypeLook
