#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// Lets the user drop files onto a text input: each file's plain path (not quoted, not escaped) is
// added at the end of the text, after one space unless the text is empty or already ends in a space
// or a line feed. Drags that carry no local file are left to the input's own handling.
class FilePathDrop : public QObject {
    Q_OBJECT
public:
    using TextGetter = std::function<QString()>;
    using TextSetter = std::function<void(const QString&)>;

    static void install(QLineEdit* field);
    static void install(QPlainTextEdit* editor);
    static void install(QTextEdit* editor);
    // Any widget whose text lives elsewhere: `read` and `write` reach it.
    static void install(QWidget* target, TextGetter read, TextSetter write);

    // The local file paths a drag carries, in order; empty when it carries none.
    static QStringList droppedPaths(const QMimeData* mimeData);
    // `text` with `path` added by the rule above.
    static QString appendingPath(const QString& text, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Appender = std::function<void(const QString& path)>;
    FilePathDrop(QWidget* dropArea, QObject* owner, Appender append);

    Appender m_append;
};
