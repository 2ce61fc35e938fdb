#pragma once

#include <QLabel>
#include <QMargins>

class QPainter;

// A folder's name after a slash, on a small rounded tag of the window surface, as session and shell
// rows show where they run. A row that paints its parts itself draws the same tag with `measure` and
// `paint`, so the tag looks alike wherever it is.
class FolderTag : public QLabel {
    Q_OBJECT
public:
    explicit FolderTag(QWidget* parent = nullptr);

    // "/" and the folder's own name, nothing of the path above it; a trailing slash does not count.
    static QString textFor(const QString& folder);

    // The size of a tag showing `text`, as the widget would take it.
    static QSize measure(const QString& text);
    // The tag filling `rect`, its text in `textColor`, on a surface of `palette`.
    static void paint(QPainter& painter, const QRect& rect, const QString& text, const QColor& textColor,
                      const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont tagFont();
    // Room between the tag's edge and its text.
    static QMargins padding();
    static qreal cornerRadius();
    static QColor fill(const QPalette& palette);
    static void paintBackground(QPainter& painter, const QRect& rect, const QPalette& palette);
};
