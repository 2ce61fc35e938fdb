/*
 * Compares names only when the sort orders tie, composing both so that "é" equals "e" plus a
 * combining accent.
 */
#include "CatalogueOrder.h"

#include "CodePointOrder.h"

bool CatalogueOrder::less(int aSortOrder, const QString& aName, int bSortOrder, const QString& bName)
{
    if (aSortOrder != bSortOrder)
        return aSortOrder < bSortOrder;
    return CodePointOrder::less(aName.normalized(QString::NormalizationForm_C),
                                bName.normalized(QString::NormalizationForm_C));
}
