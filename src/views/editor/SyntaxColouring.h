#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

class QPalette;
class QTextDocument;

// What colours a syntax view's text: a language's colours, kept in the highlighter library
// (OptionalLibrary) with the syntax definitions, so that they are loaded when the first such view is
// made rather than at start; and the skill variables marked over them. The pass over the text
// (SyntaxHighlightTextView) keeps its place here.
//
// Colouring runs in block order from the top, a chunk per turn of the event loop, because a block's
// colours depend on the state the block before it ended in. Blocks at or past `frontier` are not
// coloured yet: when Qt asks for them (an edit there, or the library passing a changed state on), they
// keep what they have and wait for the pass.
class SyntaxColouring {
public:
    explicit SyntaxColouring(QTextDocument* document) : frontier(document)
    {
        // Text typed or loaded at the frontier is not coloured yet either.
        frontier.setKeepPositionOnInsert(true);
    }
    virtual ~SyntaxColouring() = default;

    bool skillVariables = false;
    // While `pending`, the first character not yet coloured in this pass.
    QTextCursor frontier;
    bool pending = false;
    // A block coloured out of turn (a visible one ahead of the pass), from whatever state came before.
    int outOfTurn = -1;
    // Where a block ended in a new state, the next block is handed here, for the pass to take on.
    std::function<void(const QTextBlock&)> passOn;

    // The highlighter's name of the language coloured in; empty for none.
    virtual QString languageName() const = 0;
    // Takes the language of a highlighter's name ("Python"), or none for an empty or unknown name,
    // without colouring anything yet; whether that changed the language.
    virtual bool useLanguage(const QString& name) = 0;
    // The highlighter's name of the theme in use ("Atom One Dark").
    virtual QString themeName() const = 0;
    // Takes the theme of a name (SyntaxHighlightTextView::themeNamed), or one made for `palette` when
    // there is none of that name; whether that changed the theme.
    virtual bool useTheme(const QString& name, const QPalette& palette) = 0;
    // Colours the whole document now.
    virtual void rehighlight() = 0;
    virtual void colourNow(const QTextBlock& block) = 0;
    // The blocks from `first` through `last` in one go.
    virtual void colourRange(const QTextBlock& first, const QTextBlock& last) = 0;
    // Whether every change of the text is coloured again as it is made.
    virtual void followEdits(bool follow) = 0;
};

// What the highlighter library exports: a colouring of `document`, which owns it.
using SyntaxColouringMaker = SyntaxColouring* (*)(QTextDocument* document);
inline constexpr char syntaxColouringMakerName[] = "brindlowMakeSyntaxColouring";
