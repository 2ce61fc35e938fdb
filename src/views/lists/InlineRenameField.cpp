/*
 * Edits the sidebar's rename text in a line edit and turns Return, Escape and loss of focus into
 * commit or cancel calls on the sidebar state. Each of these acts only while the sidebar names
 * this field's session as the one being renamed, so a field left from an ended rename cannot
 * commit or cancel another session's.
 */
#include "lists/InlineRenameField.h"

#include "language/L10nEnvironment.h"
#include "lists/SidebarState.h"
#include "theme/UiFont.h"

#include <QKeyEvent>
#include <QPointer>

InlineRenameField::InlineRenameField(SidebarState& sidebar, const QUuid& sessionId, QWidget* parent)
    : QLineEdit(parent), m_sidebar(sidebar), m_sessionId(sessionId)
{
    setFrame(false);
    setFont(UiFont::system(12, QFont::Medium));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    setPlaceholderText(L10nEnvironment::of(parent).text(QStringLiteral("Tab name"), QStringLiteral("タブ名")));
    // Set before textChanged is connected, so filling the field does not write back to the
    // sidebar.
    setText(m_sidebar.renameText());
    connect(this, &QLineEdit::textChanged, &m_sidebar, &SidebarState::setRenameText);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (isRenaming())
            m_sidebar.commitSessionRename();
    });
    connect(&m_sidebar, &SidebarState::renameFocusRequested, this, [this](const QUuid& requested) {
        if (requested == m_sessionId) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

bool InlineRenameField::isRenaming() const
{
    return m_sidebar.renamingSessionId() == m_sessionId;
}

void InlineRenameField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isRenaming())
        m_sidebar.cancelSessionRename();
    // Accepted even when no rename is running, so Escape does not travel on to the parent widgets.
    event->accept();
}

void InlineRenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!isRenaming())
        return;
    // Leaving the field keeps what was typed; the row may be rebuilt by then, so the commit waits a turn.
    QMetaObject::invokeMethod(
        &m_sidebar,
        [sidebar = QPointer<SidebarState>(&m_sidebar), sessionId = m_sessionId] {
            // Asked again because the rename may have ended or passed to another session before
            // this turn. The lambda captures a guarded pointer and a copy of the id, not the
            // field, which may be deleted by now.
            if (sidebar && sidebar->renamingSessionId() == sessionId)
                sidebar->commitSessionRename();
        },
        Qt::QueuedConnection);
}
