#pragma once

#include <QLineEdit>
#include <QUuid>

class SidebarState;

// The field that renames a session in place, in whichever sidebar tab shows its row. It holds the
// sidebar's rename text; Return and leaving the field keep what was typed, Escape drops it. It takes
// the keyboard when the sidebar asks for it, a moment after it appears.
class InlineRenameField : public QLineEdit {
    Q_OBJECT
public:
    InlineRenameField(SidebarState& sidebar, const QUuid& sessionId, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isRenaming() const;

    SidebarState& m_sidebar;
    QUuid m_sessionId;
};
