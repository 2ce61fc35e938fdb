/*
 * Takes a copy of a platform font and overrides its size and weight, leaving the family alone.
 */
#include "theme/UiFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace {
QFont sized(QFont font, int size, QFont::Weight weight)
{
    // A pixel size replaces any point size the font came with.
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}
}  // namespace

QFont UiFont::system(int size, QFont::Weight weight)
{
    return sized(QApplication::font(), size, weight);
}

QFont UiFont::monospaced(int size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
}
