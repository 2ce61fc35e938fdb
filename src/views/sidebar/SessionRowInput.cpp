/*
 * Mouse and rename behaviour for a session row, kept free of any row class: the caller passes in
 * its widgets and state. The left button selects on press and starts a rename on double click.
 */
#include "SessionRowInput.h"

#include "AgentSession.h"
#include "InlineRenameField.h"
#include "Navigation.h"
#include "SidebarState.h"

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

InlineRenameField* followRename(InlineRenameField* field, SidebarState& sidebar, const QUuid& sessionId,
                                QWidget* nameGroup, int index, QWidget* name)
{
    const bool renaming = sidebar.renamingSessionId() == sessionId;
    if (renaming && !field) {
        // The caller must store the returned pointer, and the group's layout must be a QHBoxLayout
        // for the cast to hold.
        field = new InlineRenameField(sidebar, sessionId, nameGroup);
        static_cast<QHBoxLayout*>(nameGroup->layout())->insertWidget(index, field, 1);
    } else if (!renaming && field) {
        // Hidden at once because deletion waits for the event loop, which lets a handler of the
        // field's own finish first.
        field->hide();
        field->deleteLater();
        field = nullptr;
    }
    name->setVisible(!renaming);
    return field;
}

}  // namespace SessionRowInput
