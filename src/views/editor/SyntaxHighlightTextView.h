#pragma once

#include <QPlainTextEdit>

namespace KSyntaxHighlighting {
class SyntaxHighlighter;
}

// A plain-text editor that colours its text by a language's syntax, with an optional line-number
// gutter and optional line wrapping. The colours follow the window's palette.
class SyntaxHighlightTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SyntaxHighlightTextView(QWidget* parent = nullptr);

    // The highlighter's name of the language, such as "Markdown"; unknown names colour nothing.
    void setLanguage(const QString& language);
    QString language() const;
    void setShowLineNumbers(bool show);
    bool showLineNumbers() const { return m_showLineNumbers; }
    void setWordWrap(bool wrap);
    bool wordWrap() const;
    int lineNumberAreaWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class LineNumberArea;
    void paintLineNumbers(QPaintEvent* event);
    void updateGutter();
    void applyTheme();

    KSyntaxHighlighting::SyntaxHighlighter* m_highlighter;
    LineNumberArea* m_lineNumbers;
    bool m_showLineNumbers = true;
};
