#pragma once

#include <QUuid>

#include <optional>

class QMimeData;

// What a dragged session or file tab carries: its id as plain text. The strip that starts the drag
// also records its pane as the store's drag source, so that the other pane can take the tab.
class PaneTabDrag {
public:
    static QMimeData* mimeData(const QUuid& tabId);
    // The tab id a drag carries; none when its text is not an id.
    static std::optional<QUuid> tabId(const QMimeData* mimeData);
};
