/*
 * Binds Ctrl+S to a shortcut parented to the editor, so the binding ends when that widget is
 * destroyed.
 */
#include "editor/EditorSaveShortcut.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void EditorSaveShortcut::attach(QWidget* editor, std::function<void()> save)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), editor);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, editor, std::move(save));
}
