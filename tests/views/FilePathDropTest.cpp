/*
 * Checks how files dropped on a widget become path text: the joining of text and path, the reading
 * of paths from mime data, and the installed drop handling on a line edit, a plain text editor and
 * a bare widget. filesDrag builds the payload and dragAndDrop sends the events straight to a
 * widget, so no pointer or shown window is needed. The drop follows only when the enter was
 * accepted.
 */
#include "controls/FilePathDrop.h"
#include "TempHomeTest.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

namespace {
// The caller owns the mime data and must keep it alive for the whole drag, because the events hold
// only a raw pointer to it.
std::unique_ptr<QMimeData> filesDrag(const QStringList& paths)
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// Sends a whole drag (enter, then drop) to `target`; answers whether the enter was accepted.
bool dragAndDrop(QWidget* target, const QMimeData* mime)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Clears the accepted flag, so that a true answer can only come from a handler that took the
    // drag.
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}
}  // namespace

class FilePathDropTest : public TempHomeTest {};

TEST_F(FilePathDropTest, PathGoesAtTheEndAfterOneSpaceWhereNeeded)
{
    const QString path = QStringLiteral("/tmp/my notes/plan.md");
    struct Case {
        QString text, expected;
    };
    // A space goes in only when the text is not empty and its last character is not whitespace.
    // The tab inside "a\tb" therefore changes nothing, and the space within the path stays
    // unquoted.
    const Case cases[] = {
        {QString(), path},
        {QStringLiteral("read"), QStringLiteral("read ") + path},
        {QStringLiteral("read "), QStringLiteral("read ") + path},
        {QStringLiteral("read\n"), QStringLiteral("read\n") + path},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb ") + path},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(FilePathDrop::appendingPath(entry.text, path), entry.expected) << entry.text.toStdString();
}

TEST_F(FilePathDropTest, OnlyLocalFilesCountAndTheirPathsArePlain)
{
    QMimeData mime;
    // The web address falls out and the two files keep their order, with %20 decoded to a space.
    mime.setUrls({QUrl(QStringLiteral("file:///tmp/a%20b/x.txt")), QUrl(QStringLiteral("https://example.com/y")),
                  QUrl(QStringLiteral("file:///tmp/%E6%97%A5%E6%9C%AC.md"))});
    EXPECT_EQ(FilePathDrop::droppedPaths(&mime),
              (QStringList{QStringLiteral("/tmp/a b/x.txt"), QString::fromUtf8("/tmp/日本.md")}));

    QMimeData text;
    text.setText(QStringLiteral("/tmp/looks/like/a/path"));
    EXPECT_TRUE(FilePathDrop::droppedPaths(&text).isEmpty());
    EXPECT_TRUE(FilePathDrop::droppedPaths(nullptr).isEmpty());
}

TEST_F(FilePathDropTest, DroppedFilesAreAppendedToFieldsAndEditors)
{
    const auto two = filesDrag({QStringLiteral("/tmp/a b/one.txt"), QStringLiteral("/tmp/two.md")});

    QLineEdit field(QStringLiteral("compare"));
    // With the cursor at the front, the check below shows that the paths go to the end and not to
    // the cursor.
    field.setCursorPosition(0);
    FilePathDrop::install(&field);
    ASSERT_TRUE(dragAndDrop(&field, two.get()));
    EXPECT_EQ(field.text(), QStringLiteral("compare /tmp/a b/one.txt /tmp/two.md"));

    QLineEdit empty;
    FilePathDrop::install(&empty);
    ASSERT_TRUE(dragAndDrop(&empty, two.get()));
    EXPECT_EQ(empty.text(), QStringLiteral("/tmp/a b/one.txt /tmp/two.md"));

    QPlainTextEdit editor(QStringLiteral("first line\n"));
    FilePathDrop::install(&editor);
    // A scroll area receives its drags on the viewport, so the events go there and not to the
    // editor.
    ASSERT_TRUE(dragAndDrop(editor.viewport(), two.get()));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("first line\n/tmp/a b/one.txt /tmp/two.md"));
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("first line\n")) << "a drop is one undo step";
}

TEST_F(FilePathDropTest, DragsWithoutFilesAreNotTaken)
{
    QString prompt = QStringLiteral("keep");
    QWidget target;
    // Both callbacks hold `prompt` by reference; it is declared before the target and so outlives
    // it.
    FilePathDrop::install(&target, [&] { return prompt; }, [&](const QString& text) { prompt = text; });

    QMimeData text;
    text.setText(QStringLiteral("/tmp/x"));
    EXPECT_FALSE(dragAndDrop(&target, &text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com"))});
    EXPECT_FALSE(dragAndDrop(&target, &web));
    EXPECT_EQ(prompt, QStringLiteral("keep"));

    // The same target takes this one, so the refusals above come from the payload.
    const auto file = filesDrag({QStringLiteral("/tmp/x")});
    EXPECT_TRUE(dragAndDrop(&target, file.get()));
    EXPECT_EQ(prompt, QStringLiteral("keep /tmp/x"));
}
