#pragma once

#include <QString>

// Text ordered by Unicode code points. QString's own `<` compares UTF-16 units, which puts characters
// beyond U+FFFF (stored as surrogates) before U+E000..U+FFFF.
namespace CodePointOrder {

bool less(const QString& a, const QString& b);

}  // namespace CodePointOrder
