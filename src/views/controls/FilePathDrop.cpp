/*
 * Watches drag and drop events on an input and adds the paths of dropped local files to its text.
 * Each install() creates a filter owned by the input, with an appender that knows how to write to
 * it. On a drop, eventFilter() runs the appender once per path, so each path is added to the text
 * the previous one left.
 */
#include "controls/FilePathDrop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {
QString separatorBefore(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char(' ')))
        return QString();
    return QStringLiteral(" ");
}

// Adds at the document's end through a cursor, so the drop is one step of the editor's undo.
template <typename Editor>
void appendToDocument(Editor* editor, const QString& path)
{
    // The read-only flag stops the user's typing but not edits through a cursor, so it is checked
    // here.
    if (editor->isReadOnly())
        return;
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(separatorBefore(editor->toPlainText()) + path);
}
}  // namespace

// The owner is the input itself, so the filter is destroyed with it and the pointer held by its
// appender does not outlive it.
FilePathDrop::FilePathDrop(QWidget* dropArea, QObject* owner, Appender append)
    : QObject(owner), m_append(std::move(append))
{
    dropArea->setAcceptDrops(true);
    dropArea->installEventFilter(this);
}

void FilePathDrop::install(QLineEdit* field)
{
    new FilePathDrop(field, field, [field](const QString& path) {
        // Moving to the end without marking also clears a selection, which insert() would
        // otherwise replace.
        field->end(false);
        field->insert(separatorBefore(field->text()) + path);
    });
}

void FilePathDrop::install(QPlainTextEdit* editor)
{
    editor->setAcceptDrops(true);
    // A scroll area receives its drops on the viewport, so the filter sits there while the editor
    // owns it.
    new FilePathDrop(editor->viewport(), editor, [editor](const QString& path) { appendToDocument(editor, path); });
}

void FilePathDrop::install(QTextEdit* editor)
{
    editor->setAcceptDrops(true);
    new FilePathDrop(editor->viewport(), editor, [editor](const QString& path) { appendToDocument(editor, path); });
}

void FilePathDrop::install(QWidget* target, TextGetter read, TextSetter write)
{
    new FilePathDrop(target, target, [read, write](const QString& path) {
        write(appendingPath(read(), path));
    });
}

QStringList FilePathDrop::droppedPaths(const QMimeData* mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    for (const QUrl& url : mimeData->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QString FilePathDrop::appendingPath(const QString& text, const QString& path)
{
    // "see" with "/tmp/a" gives "see /tmp/a"; adding "/tmp/b" to that gives "see /tmp/a /tmp/b".
    return text + separatorBefore(text) + path;
}

bool FilePathDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedPaths(drag->mimeData()).isEmpty())
            return false;
        // Copy tells the drag's source that its files stay where they are.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedPaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        for (const QString& path : paths)
            m_append(path);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
