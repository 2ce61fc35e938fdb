/*
 * Builds a styled plain text editor whose fill is the parent's text colour at 8% opacity, read
 * once at creation. The parent is dereferenced for its palette, so it must not be null.
 */
#include "controls/MonospacedTextEditor.h"

#include "theme/UiFont.h"

#include <QPlainTextEdit>

QPlainTextEdit* MonospacedTextEditor::create(int minimumHeight, int maximumHeight, QWidget* parent)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setFont(UiFont::monospaced(12));
    editor->setMinimumHeight(minimumHeight);
    editor->setMaximumHeight(maximumHeight);
    editor->setFrameShape(QFrame::NoFrame);
    QColor fill = parent->palette().color(QPalette::WindowText);
    fill.setAlphaF(0.08);
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and paint a
    // solid fill.
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border-radius: 6px; padding: 4px; }")
                              .arg(fill.name(QColor::HexArgb)));
    editor->setTabChangesFocus(true);
    return editor;
}
