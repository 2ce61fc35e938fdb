#pragma once

#include "AgentSession.h"
#include "OpenFile.h"

#include <QColor>
#include <QList>

// The rules of a pane's tab strip that need no widget: the name a session tab shows and the colour of
// a file tab's symbol.
class PaneTabOrder {
public:
    // The user's name for the tab; else, for a creation session, its agent's name; else the agent's
    // name numbered " #n" by its place among the other tabs of the same agent in `activeSessions`
    // (both panes, creation sessions not counted) when there are more than one.
    static QString sessionDisplayName(const QList<AgentSession>& activeSessions, const AgentSession& session);

    // The colour of a file tab's symbol: by kind for images, video and audio, by the lower-cased
    // extension for text; `fallback` for any other text file.
    static QColor fileTabColor(const OpenFile& file, const QColor& fallback);
};
