#pragma once

#include <QPlainTextEdit>

// A plain-text editor with an optional gutter of line numbers. Switching the gutter or the soft wrap
// changes only how the text is shown: the text, its undo history and the caret stay.
class LineNumberedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineNumberedTextEdit(QWidget* parent = nullptr);

    void setShowsLineNumbers(bool shows);
    bool showsLineNumbers() const { return m_showsLineNumbers; }
    void setWrapsLines(bool wraps);
    // Shown in the empty editor.
    void setEmptyText(const QString& text) { setPlaceholderText(text); }

    int gutterWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberGutter;
    void paintGutter(QPaintEvent* event);
    void updateMargins();

    QWidget* m_gutter;
    bool m_showsLineNumbers = true;
};
