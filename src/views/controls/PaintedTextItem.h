#pragma once

#include <QFont>
#include <QLayoutItem>
#include <QString>

class QPainter;

// One line of text that its widget paints itself, placed by the widget's box layout exactly as a label
// of that text and font would be: the same size, the same room around it, nothing while hidden. A tab
// or row shown once per session can so do without a label widget for each of its texts. (An empty
// text is measured as nothing is; a label keeps a little room for one.)
// After a change of text, font or visibility the owner invalidates its layout.
class PaintedTextItem : public QLayoutItem {
public:
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // The size `text` takes in `font` on one line, measured as a label measures plain text.
    static QSize measure(const QFont& font, const QString& text);

    // Draws the text in `brush`'s colour where the layout put it, as a label draws its text.
    void paint(QPainter& painter, const QBrush& brush) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;

private:
    QString m_text;
    QFont m_font;
    bool m_visible = true;
    QRect m_geometry;
};
