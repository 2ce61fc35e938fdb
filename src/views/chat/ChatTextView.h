#pragma once

#include <QTextEdit>

// Selectable plain text that grows with what is appended and is always as tall as its text: a reply
// streaming in is added at the end of the document, so only its last paragraph is laid out again.
// Its text is never read as markup.
class ChatTextView : public QTextEdit {
    Q_OBJECT

public:
    explicit ChatTextView(QWidget* parent = nullptr);

    void setText(const QString& text);
    void appendText(const QString& piece);
    QString text() const { return toPlainText(); }
    // The number of characters set and appended; read without copying the document's text out.
    qsizetype length() const { return m_length; }
    // Whether the view shows `text`. A reply only grows by appends while it streams, so for a long one
    // an equal length is taken as equal text rather than copying megabytes out of the document.
    bool shows(const QString& text) const;

    // The width the text is laid out in: the widest it may become.
    void setAvailableWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Wheel turns belong to the list the text sits in, not to the text, which never scrolls.
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_availableWidth = 400;
    qsizetype m_length = 0;
};
