#pragma once

#include <QUuid>

class InlineRenameField;
class Navigation;
class QMouseEvent;
class QWidget;
class SidebarState;
struct AgentSession;

// What every row of an open session (an agent's or a shell) does with the mouse and while it is
// renamed: a left press selects the session, a left double click starts renaming it, and while it is
// renamed an inline field stands in for its name.
namespace SessionRowInput {

void press(const QMouseEvent& event, Navigation& navigation, const QUuid& sessionId);
void doubleClick(const QMouseEvent& event, SidebarState& sidebar, const AgentSession& session);
// Makes `field` (a child of `row`, not yet placed) when the sidebar starts renaming `sessionId`, and
// removes it when the renaming ends. Returns the field there is now, if any.
InlineRenameField* followRename(InlineRenameField* field, SidebarState& sidebar, const QUuid& sessionId, QWidget* row);
// Shows `field` (made when missing) at `index` of `nameGroup`'s row in place of `name` while the
// sidebar renames `sessionId`, and removes it afterwards. Returns the field now shown, if any.
InlineRenameField* followRename(InlineRenameField* field, SidebarState& sidebar, const QUuid& sessionId,
                                QWidget* nameGroup, int index, QWidget* name);

}  // namespace SessionRowInput
