#pragma once

#include <QPlainTextEdit>

namespace KSyntaxHighlighting {
class Theme;
}
class QTextBlock;
class SyntaxColouring;
class QTimer;

// A plain-text editor that colours its text by a language's syntax, with an optional line-number
// gutter and optional line wrapping. The colours follow the window's palette (the dark or the light
// one-dark theme). Texts too large for colouring (`isHighlightable`) are shown plain.
class SyntaxHighlightTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SyntaxHighlightTextView(QWidget* parent = nullptr);
    ~SyntaxHighlightTextView() override;

    // The language of a file by its name, then its extension ("python", "markdown", …); empty for
    // plain text. Both are compared in lower case.
    static QString languageFor(const QString& extension, const QString& fileName = QString());
    // Whether a text is small enough to colour: at most 1,000,000 UTF-8 bytes, fewer than 20,000 line
    // feeds and no line longer than 5,000 bytes.
    static bool isHighlightable(const QString& text);
    // "atom-one-dark" for a dark window, else "atom-one-light".
    static QString themeName(bool dark);
    // The highlighter's theme of a theme name ("atom-one-dark", "atom-one-light", or a theme's own name).
    // Defined in the highlighter library (SyntaxColouring), which a caller links.
    static KSyntaxHighlighting::Theme themeNamed(const QString& name);

    // A language of `languageFor` ("python") or the highlighter's own name ("Markdown"); an unknown or
    // empty name colours nothing.
    void setLanguage(const QString& language);
    // The language asked for, whether or not the text is small enough to colour.
    QString language() const { return m_language; }
    // The highlighter's name of the language the text is coloured in; empty while nothing is coloured.
    QString highlightedLanguage() const;
    // The highlighter's name of the theme in use ("Atom One Dark").
    QString themeInUse() const;
    // Replaces the whole text; a text too large is never coloured. The visible blocks are coloured at
    // once, the rest in order from the top over the next turns of the event loop.
    void setText(const QString& text);
    // The same with the text's language (see setLanguage()), coloured once in that language.
    void setText(const QString& text, const QString& language);
    // As setText(text, language), but a text longer than a first piece goes in over several turns of
    // the event loop, so that no turn holds the window long: the first piece (more than a screen) at
    // once, coloured, and the rest in pieces of whole lines. Until the last piece is in, textArriving()
    // is true (each piece still emits textChanged()), the view is read-only and keeps no undo history;
    // the history starts from the whole text. A later setText() drops what had not arrived yet.
    void setTextInPieces(const QString& text, const QString& language);
    // Whether a text given to setTextInPieces() is still going in.
    bool textArriving() const { return !m_arriving.isNull(); }
    // Whether part of the text still waits to be coloured.
    bool colouringPending() const;

    void setShowLineNumbers(bool show);
    bool showLineNumbers() const { return m_showLineNumbers; }
    void setWordWrap(bool wrap);
    bool wordWrap() const;
    // The width of the gutter the numbers are drawn in; numbers end 12 pixels left of its edge.
    int lineNumberAreaWidth() const;
    static constexpr int kGutterWidth = 44;
    static constexpr int kNumberGap = 12;
    // The blank strip left of the text while the numbers are hidden.
    static constexpr int kTextInset = 16;

    // Grey text drawn while the text is empty (this view draws its own: the plain editor's shows only
    // after a first change of the text).
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholder; }

    // Marks skill arguments ($ARGUMENTS, $1) in orange, ${NAME} in cyan and !`command` in green.
    void setHighlightSkillVariables(bool on);
    bool highlightSkillVariables() const { return m_skillVariables; }

    // The vertical scroll position, 0 at the top and 1 at the bottom.
    double relativeScrollPosition() const;
    // Scrolls to a position (clamped to 0…1) unless it is within 0.001 of the last one known.
    void setRelativeScrollPosition(double position);

signals:
    // The user scrolled to a new relative position.
    void relativeScrollPositionChanged(double position);
    // The last piece of a text given to setTextInPieces() is in.
    void textArrived();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class LineNumberArea;
    void paintLineNumbers(QPaintEvent* event);
    void updateGutter();
    // The strip left of the text: the numbers' width, or the inset while they are hidden.
    int gutterWidth() const;
    void applyTheme();
    // Whether the definition changed (and colouring started again).
    bool applyDefinition();
    void restartColouring();
    // Whether the colourer hears of every change of the text (see followEdits's comment).
    void followEdits(bool follow);
    // Colours on from a block whose start state changed, in the pass's chunks.
    void colourOnFrom(const QTextBlock& block);
    // Colours in order from the pass's frontier: at least `characters`, and through `throughBlock`.
    void colourBlocks(int characters, int throughBlock);
    void checkLimitsAfterEdit(int position, int added);
    // Replaces the whole text, whose colouring limits are already known.
    void putText(const QString& text, bool withinLimits);
    void appendArrivingPiece();
    void endArrival();

    SyntaxColouring* m_highlighter;
    LineNumberArea* m_lineNumbers;
    QTimer* m_colourTimer;
    QString m_language;
    QString m_placeholder;
    bool m_placeholderShown = false;
    bool m_showLineNumbers = true;
    bool m_skillVariables = false;
    bool m_withinLimits = true;
    bool m_restoringScroll = false;
    bool m_settingText = false;
    bool m_colouringChunk = false;
    // Whether the blocks may carry colours of an earlier pass.
    bool m_coloured = false;
    bool m_followingEdits = true;
    double m_lastScrollPosition = -1;
    // The text still going in (null when none), how much of it is in, and what the view was before.
    QString m_arriving;
    qsizetype m_arrived = 0;
    bool m_readOnlyBeforeArrival = false;
    bool m_undoBeforeArrival = true;
    // The whole text's lines: the gutter is as wide for them from the first piece on, as widening it
    // later lays the whole document out again.
    int m_arrivingLines = 0;
    // A scroll position asked for while the text goes in, taken once it is all in.
    double m_scrollAfterArrival = -1;
    QTimer* m_pieceTimer;
};
