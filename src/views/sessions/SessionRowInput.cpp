/*
 * Turns mouse events and the sidebar's rename state into calls on Navigation and SidebarState and
 * into a rename field. Nothing is stored here: the caller passes the field pointer it holds and
 * must keep the one returned.
 */
#include "sessions/SessionRowInput.h"

#include "AgentSession.h"
#include "lists/InlineRenameField.h"
#include "Navigation.h"
#include "lists/SidebarState.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace SessionRowInput {

void press(const QMouseEvent& event, Navigation& navigation, const QUuid& sessionId)
{
    if (event.button() == Qt::LeftButton)
        navigation.selectSession(sessionId);
}

void doubleClick(const QMouseEvent& event, SidebarState& sidebar, const AgentSession& session)
{
    if (event.button() == Qt::LeftButton)
        sidebar.beginSessionRename(session);
}

InlineRenameField* followRename(InlineRenameField* field, SidebarState& sidebar, const QUuid& sessionId, QWidget* row)
{
    const bool renaming = sidebar.renamingSessionId() == sessionId;
    // The two remaining cases, renaming with a field and not renaming without one, return the
    // pointer unchanged, so repeated calls make no second field.
    if (renaming && !field) {
        field = new InlineRenameField(sidebar, sessionId, row);
    } else if (!renaming && field) {
        // Hidden at once, because deleteLater frees it only once control is back in the event
        // loop.
        field->hide();
        field->deleteLater();
        field = nullptr;
    }
    return field;
}

InlineRenameField* followRename(InlineRenameField* field, SidebarState& sidebar, const QUuid& sessionId,
                                QWidget* nameGroup, int index, QWidget* name)
{
    InlineRenameField* shown = followRename(field, sidebar, sessionId, nameGroup);
    // Only a field made by this very call is inserted; a kept one already has its place.
    if (shown && !field)
        static_cast<QHBoxLayout*>(nameGroup->layout())->insertWidget(index, shown, 1);
    name->setVisible(!shown);
    return shown;
}

}  // namespace SessionRowInput
