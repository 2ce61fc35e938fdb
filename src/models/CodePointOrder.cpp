#include "CodePointOrder.h"

#include <algorithm>

namespace CodePointOrder {

namespace {

// Moves surrogates above the rest of the basic plane, so that comparing units compares code points.
int rank(ushort unit)
{
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

}  // namespace

bool less(const QString& a, const QString& b)
{
    const int common = std::min(a.size(), b.size());
    for (int i = 0; i < common; ++i) {
        const ushort left = a.at(i).unicode();
        const ushort right = b.at(i).unicode();
        if (left != right)
            return rank(left) < rank(right);
    }
    return a.size() < b.size();
}

}  // namespace CodePointOrder
