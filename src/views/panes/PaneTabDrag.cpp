/*
 * Writes a tab id as upper-case text without braces and reads it back, ignoring spaces around it.
 * Text that does not parse yields a null id, which counts as none.
 */
#include "panes/PaneTabDrag.h"

#include <QMimeData>

QMimeData* PaneTabDrag::mimeData(const QUuid& tabId)
{
    auto* mime = new QMimeData;
    mime->setText(tabId.toString(QUuid::WithoutBraces).toUpper());
    return mime;
}

std::optional<QUuid> PaneTabDrag::tabId(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasText())
        return std::nullopt;
    const QUuid id = QUuid::fromString(mimeData->text().trimmed());
    if (id.isNull())
        return std::nullopt;
    return id;
}
