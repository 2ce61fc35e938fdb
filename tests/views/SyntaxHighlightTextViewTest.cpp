/*
 * Checks an editor view that colours source text in steps, so that a large text does not hold up
 * the event loop. A text can be set whole or in pieces; the first screen is coloured at once and
 * the rest in later turns, which the helpers drive until nothing is pending. The measure for
 * correct colours is a second document coloured in one go by KSyntaxHighlighting with the view's
 * own theme and language. Further tests cover limits, language and theme choice, the gutter,
 * variable marks, scrolling and the placeholder.
 */
#include "editor/SyntaxHighlightTextView.h"
#include "theme/SystemColors.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/SyntaxHighlighter>
#include <KSyntaxHighlighting/Theme>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The colour drawn at a position of the first line.
QColor colourAt(const SyntaxHighlightTextView& view, int position)
{
    // A syntax highlighter puts its formats in the block's layout, not in the text's own character
    // formats, so the colours have to be read from there.
    const QTextBlock block = view.document()->firstBlock();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // A range covers its start but not its end. An invalid colour is returned when no range
        // with a foreground covers the position.
        if (position >= range.start && position < range.start + range.length && range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    }
    return QColor();
}

// The foreground of every character of a block, 0 where none is set.
QVector<QRgb> coloursOf(const QTextBlock& block)
{
    // A block's length counts its line separator: "abc" has length 4 but three characters to
    // colour.
    QVector<QRgb> colours(block.length() - 1, 0);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // A range may set only something like bold. Its characters stay 0, which no opaque colour
        // can equal since its alpha is 255.
        if (!range.format.hasProperty(QTextFormat::ForegroundBrush))
            continue;
        for (int i = range.start; i < range.start + range.length && i < colours.size(); ++i)
            colours[i] = range.format.foreground().color().rgba();
    }
    return colours;
}

bool isColoured(const QTextBlock& block)
{
    const QVector<QRgb> colours = coloursOf(block);
    return std::any_of(colours.begin(), colours.end(), [](QRgb colour) { return colour != 0; });
}

// Turns of the event loop until the view has coloured everything (and the library's hand-ons are in).
int finishColouring(const SyntaxHighlightTextView& view)
{
    int turns = 0;
    // At least one turn runs even when nothing is pending, because the library may have queued
    // work on following blocks. The cap turns a pass that never ends into a failed check instead
    // of a hang.
    do {
        QCoreApplication::processEvents();
        ++turns;
    } while (view.colouringPending() && turns < 100000);
    return turns;
}

// The first block whose colours differ from the whole text coloured at once by the library; -1 if none.
int firstMiscolouredBlock(const SyntaxHighlightTextView& view)
{
    // Kept between calls, since building a repository means loading the index of all syntax
    // definitions.
    static KSyntaxHighlighting::Repository repository;
    QTextDocument reference;
    reference.setPlainText(view.document()->toPlainText());
    KSyntaxHighlighting::SyntaxHighlighter highlighter(&reference);
    // Theme and definition are taken from the view, so this checks the colours only; a wrong
    // choice of language has to be caught elsewhere.
    highlighter.setTheme(SyntaxHighlightTextView::themeNamed(view.themeInUse()));
    highlighter.setDefinition(repository.definitionForName(view.highlightedLanguage()));
    // The walk goes on until both documents end, so a surplus block on either side counts as a
    // difference.
    for (QTextBlock ours = view.document()->begin(), theirs = reference.begin(); ours.isValid() || theirs.isValid();
         ours = ours.next(), theirs = theirs.next()) {
        if (!ours.isValid() || !theirs.isValid() || coloursOf(ours) != coloursOf(theirs))
            return ours.isValid() ? ours.blockNumber() : theirs.blockNumber();
    }
    return -1;
}

// About `bytes` of Python whose long strings run across many lines, so a block's colours depend on
// blocks far above it.
QString pythonSource(int bytes)
{
    QString text;
    // Only whole functions are added, so the text may run a little past the size asked for and no
    // string is left open at its end. All of it is ASCII, so characters and bytes are the same
    // number.
    for (int number = 0; text.size() < bytes; ++number) {
        text += QStringLiteral("def handle_%1(request, retries=3):  # try again on failure\n").arg(number);
        text += QStringLiteral("    \"\"\"Answer one request.\n\n");
        // The number of inner lines runs from 0 to 6, so strings differ in length: function 9 gets
        // 9 % 7 = 2. These lines contain keywords that must be coloured as string, which shows
        // whether the state from above was carried on.
        for (int line = 0; line < number % 7; ++line)
            text += QStringLiteral("    return the body def class if %1\n").arg(line);
        text += QStringLiteral("    \"\"\"\n    if request.ready:\n        return {'status': 200}\n\n");
    }
    return text;
}

}  // namespace

TEST(SyntaxHighlightTextViewTest, ALargeTextShowsItsFirstScreenColouredAndTheRestInLaterTurns)
{
    SyntaxHighlightTextView view;
    // The size decides how many lines count as the first screen, so it is set before the text.
    view.resize(600, 400);
    view.setLanguage(QStringLiteral("python"));
    view.show();
    const QString text = pythonSource(120000);
    QSignalSpy changed(&view, &QPlainTextEdit::textChanged);
    view.setText(text);
    // Setting the text announces changes of its own. They are counted here so that the last check
    // sees only what colouring adds.
    const int announced = changed.count();

    EXPECT_TRUE(view.colouringPending());
    // No turn of the event loop has run yet, so these lines must have been coloured inside
    // setText. Blank lines have nothing to colour and are let through.
    for (QTextBlock block = view.document()->firstBlock(); block.isValid() && block.blockNumber() < 20; block = block.next())
        EXPECT_TRUE(block.text().trimmed().isEmpty() || isColoured(block)) << "visible line " << block.blockNumber();
    EXPECT_FALSE(isColoured(view.document()->lastBlock().previous())) << "the end waits";

    EXPECT_GT(finishColouring(view), 3) << "in several turns";
    EXPECT_FALSE(view.colouringPending());
    EXPECT_EQ(firstMiscolouredBlock(view), -1) << "the same colours as all at once";
    EXPECT_EQ(changed.count(), announced) << "colouring is no change of the text";
}

// Turns of the event loop until a text given in pieces is all in; how many.
int finishArrival(const SyntaxHighlightTextView& view)
{
    // Gives 0 when no text is arriving. It waits for the text only; colouring may still be pending
    // afterwards.
    int turns = 0;
    while (view.textArriving() && turns < 100000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    return turns;
}

// A large text handed over in pieces shows its first lines at once and ends as the same document as
// the text set whole; until then nothing can be typed into it, and its undo starts from the whole text.
TEST(SyntaxHighlightTextViewTest, ALargeTextInPiecesEndsAsTheWholeTextWithUndoFromThere)
{
    // A piece that ended between CR and LF could turn one line break into two. Each line carries
    // its own offset, so no two are alike.
    QString crlf;
    while (crlf.size() < 300000)
        crlf += QStringLiteral("value = %1  # kept with its own line breaks\r\n").arg(crlf.size());
    // One repeat is 8 UTF-16 units, as the emoji takes two, and there is no line break in the
    // whole text. Pieces therefore have to be cut inside the line, yet never between the two
    // halves of a pair.
    QString longLine;
    while (longLine.size() < 300000)
        longLine += QString::fromUtf8("word \xF0\x9F\x98\x80 ");
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"python lines", pythonSource(300000)},
        {"CR LF lines", crlf},
        {"one long line of surrogate pairs", longLine},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // The same text set in one go is the reference for content, line count and undo.
        SyntaxHighlightTextView whole;
        whole.setText(entry.text, QStringLiteral("python"));
        SyntaxHighlightTextView view;
        view.resize(600, 400);
        view.show();
        // The view gets the focus so that it is ready for the key presses below.
        view.setFocus();
        QSignalSpy arrived(&view, &SyntaxHighlightTextView::textArrived);
        view.setTextInPieces(entry.text, QStringLiteral("python"));

        ASSERT_TRUE(view.textArriving());
        EXPECT_TRUE(view.isReadOnly());
        EXPECT_LT(view.document()->characterCount(), whole.document()->characterCount());
        EXPECT_GT(view.document()->characterCount(), 10000) << "more than the first screen at once";
        // The part must still be a prefix of the whole text after this key; a typed letter would
        // break that.
        QTest::keyClick(&view, Qt::Key_X);
        EXPECT_TRUE(whole.toPlainText().startsWith(view.toPlainText())) << "nothing typed in a part";

        EXPECT_GT(finishArrival(view), 1) << "in several turns";
        // The signal comes once for the whole text, not once for each piece.
        EXPECT_EQ(arrived.count(), 1);
        EXPECT_FALSE(view.isReadOnly());
        EXPECT_EQ(view.toPlainText(), whole.toPlainText());
        EXPECT_EQ(view.blockCount(), whole.blockCount()) << "no line break doubled or lost between pieces";
        // If the pieces had been recorded as edits, undo would take the text apart again piece by
        // piece.
        EXPECT_FALSE(view.document()->isUndoAvailable()) << "the history starts from the whole text";
        // Typing works again once the text is in, and a single undo leads back to the whole text
        // and no further.
        QTest::keyClick(&view, Qt::Key_X);
        EXPECT_NE(view.toPlainText(), whole.toPlainText());
        view.undo();
        EXPECT_EQ(view.toPlainText(), whole.toPlainText());
        EXPECT_FALSE(view.document()->isUndoAvailable());
    }
}

TEST(SyntaxHighlightTextViewTest, AColouredTextInPiecesEndsInTheRightColoursAndANewTextDropsTheRest)
{
    SyntaxHighlightTextView view;
    view.resize(600, 400);
    view.show();
    const QString text = pythonSource(300000);
    view.setTextInPieces(text, QStringLiteral("python"));
    // The first piece must arrive with its colours: no turn of the event loop has run since the
    // call.
    for (QTextBlock block = view.document()->firstBlock(); block.isValid() && block.blockNumber() < 20; block = block.next())
        EXPECT_TRUE(block.text().trimmed().isEmpty() || isColoured(block)) << "visible line " << block.blockNumber();
    // Arrival is finished before colouring, because pieces still to come would bring more text to
    // colour.
    finishArrival(view);
    finishColouring(view);
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_EQ(firstMiscolouredBlock(view), -1) << "the same colours as all at once";

    // The second load is cut off halfway on purpose. Setting a new text has to end the arrival and
    // make the view editable again.
    view.setTextInPieces(text, QStringLiteral("python"));
    ASSERT_TRUE(view.textArriving());
    view.setText(QStringLiteral("x = 1\n"));
    EXPECT_FALSE(view.textArriving());
    EXPECT_FALSE(view.isReadOnly());
    // These turns also give pieces left over from the dropped text a chance to show up before the
    // content is compared.
    finishColouring(view);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x = 1\n")) << "nothing of the earlier text comes after";
    // There is no step back to the abandoned text, so undo changes nothing.
    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("x = 1\n"));
}

TEST(SyntaxHighlightTextViewTest, SmallTextsAreColouredAtOnce)
{
    SyntaxHighlightTextView view;
    view.setLanguage(QStringLiteral("python"));
    // About 4,000 characters are few enough to be coloured within the call, so nothing is pending
    // although no event loop has run.
    view.setText(pythonSource(4000));
    EXPECT_FALSE(view.colouringPending());
    EXPECT_EQ(firstMiscolouredBlock(view), -1);
    // A language chosen after the text colours it at once too.
    SyntaxHighlightTextView later;
    // The opposite order: the text stands uncoloured until a language is set, and setLanguage then
    // has to colour it by itself.
    later.setText(pythonSource(4000));
    later.setLanguage(QStringLiteral("python"));
    EXPECT_FALSE(later.colouringPending());
    EXPECT_EQ(firstMiscolouredBlock(later), -1);
}

TEST(SyntaxHighlightTextViewTest, EditsWhileALargeTextIsColouredEndInTheRightColours)
{
    // Each edit hits the running pass in another place: above the part already done, far below it,
    // across its border, or in the middle. The pass has to notice the changed state and go on from
    // the right block.
    const struct {
        const char* name;
        std::function<void(QTextDocument&)> edit;
    } cases[] = {
        {"a string opened above the coloured part",
         [](QTextDocument& document) { QTextCursor(document.findBlockByNumber(1)).insertText(QStringLiteral("x = '''")); }},
        {"typing far below",
         [](QTextDocument& document) {
             // Opens a string near the end, in blocks the pass is not expected to have reached, so
             // colours there must come from the new text.
             QTextCursor(document.findBlockByNumber(document.blockCount() - 20)).insertText(QStringLiteral("\"\"\"open"));
         }},
        {"a cut across the pass",
         [](QTextDocument& document) {
             // The selection runs from the start of block 5 to three characters into the middle
             // block, so the cut removes many blocks and joins two partial lines.
             QTextCursor cursor(document.findBlockByNumber(5));
             cursor.setPosition(document.findBlockByNumber(document.blockCount() / 2).position() + 3, QTextCursor::KeepAnchor);
             cursor.removeSelectedText();
         }},
        {"lines pasted in the middle",
         [](QTextDocument& document) {
             // Inserting whole lines shifts the numbers of all blocks below, so a position
             // remembered as a block number would no longer fit.
             QTextCursor(document.findBlockByNumber(document.blockCount() / 3)).insertText(QStringLiteral("'''\nplain\n\n"));
         }},
    };
    for (const auto& row : cases) {
        SyntaxHighlightTextView view;
        view.resize(600, 400);
        view.setLanguage(QStringLiteral("python"));
        view.show();
        view.setText(pythonSource(60000));
        // One turn lets the pass begin; the next check makes sure that it has not finished, or the
        // edit would not fall into a running pass.
        QCoreApplication::processEvents();
        ASSERT_TRUE(view.colouringPending()) << row.name;
        row.edit(*view.document());
        finishColouring(view);
        EXPECT_EQ(firstMiscolouredBlock(view), -1) << row.name;
    }
}

TEST(SyntaxHighlightTextViewTest, AnEditThatChangesEveryLaterLineRecoloursThemInChunks)
{
    SyntaxHighlightTextView view;
    view.resize(600, 400);
    view.setLanguage(QStringLiteral("python"));
    view.show();
    view.setText(pythonSource(60000));
    finishColouring(view);
    // The spy starts after the first colouring, so it counts only the edit and whatever the
    // recolouring would wrongly announce.
    QSignalSpy changed(&view, &QPlainTextEdit::textChanged);
    QTextCursor(view.document()->findBlockByNumber(2)).insertText(QStringLiteral("'''"));
    const int turns = finishColouring(view);
    EXPECT_LT(turns, view.document()->blockCount() / 10) << "not one line a turn";
    EXPECT_EQ(firstMiscolouredBlock(view), -1);
    EXPECT_EQ(changed.count(), 1) << "only the edit is a change of the text";
}

TEST(SyntaxHighlightTextViewTest, TheLanguageComesFromTheFileNameThenTheExtension)
{
    // Names decide where the extension says nothing: ".env.local" has the extension "local" and is
    // still "ini". Case does not matter, as "PY" shows, and an extension outside the table such as
    // "cts" gives an empty language.
    const struct {
        const char* extension;
        const char* fileName;
        const char* language;
    } cases[] = {
        {"local", ".env.local", "ini"},
        {"", ".env", "ini"},
        {"", "Dockerfile", "dockerfile"},
        {"", "Makefile", "makefile"},
        {"PY", "TOOL.PY", "python"},
        {"tsx", "app.tsx", "typescript"},
        {"cs", "a.cs", "csharp"},
        {"htm", "index.htm", "xml"},
        {"hpp", "a.hpp", "cpp"},
        {"toml", "Cargo.toml", "ini"},
        {"cts", "a.cts", ""},
        {"txt", "notes.txt", ""},
        {"", "", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(SyntaxHighlightTextView::languageFor(QString::fromLatin1(row.extension), QString::fromLatin1(row.fileName)),
                  QString::fromLatin1(row.language))
            << row.fileName;
    }
    // Every language of the table is one the highlighter knows.
    SyntaxHighlightTextView view;
    // The text is short and stays the same, so an empty highlightedLanguage below can only mean
    // that the library has no definition for that name.
    view.setText(QStringLiteral("x = 1\n"));
    for (const char* language : {"python", "javascript", "typescript", "swift", "bash", "ruby", "go", "rust", "java", "kotlin", "c",
                                 "cpp", "csharp", "xml", "css", "json", "yaml", "markdown", "sql", "r", "php", "ini", "lua",
                                 "dockerfile", "makefile"}) {
        view.setLanguage(QString::fromLatin1(language));
        EXPECT_FALSE(view.highlightedLanguage().isEmpty()) << language;
    }
}

TEST(SyntaxHighlightTextViewTest, OnlyTextsWithinTheLimitsAreColoured)
{
    // The size of a line includes its break: 1000 bytes are 999 letters and one newline.
    const auto lines = [](int count, int bytesEach) {
        QString line(bytesEach - 1, QLatin1Char('a'));
        line += QLatin1Char('\n');
        return line.repeated(count);
    };
    const QString million = lines(1000, 1000);
    ASSERT_EQ(million.toUtf8().size(), 1000000);
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(million));
    // One byte over the million is refused. The added letter stands on a short line of its own, so
    // neither the line count nor the line length is the cause.
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(million + QLatin1Char('a')));
    // The empty line after the last break counts: 19,999 breaks make 20,000 lines, which is
    // allowed, and 20,000 breaks make one too many.
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(19999, QLatin1Char('\n'))));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(20000, QLatin1Char('\n'))));
    // The break does not count towards the limit of a line: 5,000 letters with a newline pass,
    // 5,001 letters do not.
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(5000, QLatin1Char('a')) + QLatin1Char('\n')));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(5001, QLatin1Char('a'))));
    // Bytes, not characters: 2,500 two-byte letters fill a line, one more is too long.
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(2500, QChar(0xe9))));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(2501, QChar(0xe9))));
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString()));

    SyntaxHighlightTextView view;
    view.setLanguage(QStringLiteral("python"));
    view.setText(QStringLiteral("def f():\n    return 1\n"));
    // highlightedLanguage gives the library's name for what is in use, while language keeps what
    // was asked for. That is why colours can return once the text is small enough again.
    EXPECT_EQ(view.highlightedLanguage(), QStringLiteral("Python"));
    view.setText(million + QStringLiteral("more"));
    EXPECT_EQ(view.highlightedLanguage(), QString()) << "too large: plain";
    EXPECT_EQ(view.language(), QStringLiteral("python"));
    view.setText(QStringLiteral("x = 1\n"));
    EXPECT_EQ(view.highlightedLanguage(), QStringLiteral("Python"));

    // Grown past a limit by typing, and back.
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    // The text ends in a line break, so the letters form a line of their own of 5,001 bytes, one
    // over the limit.
    cursor.insertText(QString(5001, QLatin1Char('b')));
    EXPECT_EQ(view.highlightedLanguage(), QString());
    // Selects back to the start of that line, so removing it restores the short text. Colouring
    // must resume from the edit alone, without a new setText or setLanguage.
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(view.highlightedLanguage(), QStringLiteral("Python"));
}

TEST(SyntaxHighlightTextViewTest, ThemesAreResolvedByNameAndFollowTheWindow)
{
    EXPECT_EQ(SyntaxHighlightTextView::themeName(true), QStringLiteral("atom-one-dark"));
    EXPECT_EQ(SyntaxHighlightTextView::themeName(false), QStringLiteral("atom-one-light"));
    EXPECT_EQ(SyntaxHighlightTextView::themeNamed(QStringLiteral("atom-one-dark")).name(), QStringLiteral("Atom One Dark"));
    EXPECT_EQ(SyntaxHighlightTextView::themeNamed(QStringLiteral("atom-one-light")).name(), QStringLiteral("Atom One Light"));
    // An unknown name gives an invalid theme and not a substitute, so callers can tell the
    // difference.
    EXPECT_FALSE(SyntaxHighlightTextView::themeNamed(QStringLiteral("no-such-theme")).isValid());

    SyntaxHighlightTextView view;
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    view.setPalette(dark);
    // The theme has changed as soon as setPalette returns; no event loop turn is needed.
    EXPECT_EQ(view.themeInUse(), QStringLiteral("Atom One Dark"));
    // Starts from the dark palette and replaces the same three roles, so nothing else can cause
    // the switch.
    QPalette light = dark;
    light.setColor(QPalette::Window, QColor(245, 245, 245));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    view.setPalette(light);
    EXPECT_EQ(view.themeInUse(), QStringLiteral("Atom One Light"));
}

TEST(SyntaxHighlightTextViewTest, TheGutterTakesItsWidthOnlyWhileNumbersShow)
{
    SyntaxHighlightTextView view;
    view.resize(400, 300);
    // Three lines need only one digit, so the gutter is at its minimum width or wider.
    view.setText(QStringLiteral("a\nb\n"));
    view.setShowLineNumbers(true);
    EXPECT_GE(view.lineNumberAreaWidth(), SyntaxHighlightTextView::kGutterWidth);
    // The gutter lies outside the viewport: the text area starts where the gutter ends, so the two
    // cannot overlap.
    EXPECT_EQ(view.viewport()->geometry().left(), view.contentsRect().left() + view.lineNumberAreaWidth());
    // 99,999 breaks make 100,000 lines, the first count with six digits. The gutter has to grow
    // with the text.
    view.setText(QStringLiteral("x\n").repeated(99999));
    EXPECT_GT(view.lineNumberAreaWidth(), view.fontMetrics().horizontalAdvance(QStringLiteral("100000")))
        << "six digits still fit";
    view.setShowLineNumbers(false);
    EXPECT_EQ(view.lineNumberAreaWidth(), 0);
    // Without numbers the gutter is 0 wide, but a small inset remains to the left of the text.
    EXPECT_EQ(view.viewport()->geometry().left(), view.contentsRect().left() + SyntaxHighlightTextView::kTextInset)
        << "the text keeps off the edge";
}

TEST(SyntaxHighlightTextViewTest, SkillVariablesAreMarkedInTheirColours)
{
    SyntaxHighlightTextView view;
    // No language is set in this test, so the marks must work without syntax colouring.
    view.setHighlightSkillVariables(true);
    const QString line = QStringLiteral("${NAME} $ARGUMENTS[2] $1 ${name} !`echo $1`");
    view.setText(line);
    const QColor orange = SystemColors::color(SystemColors::Orange);
    const QColor cyan = SystemColors::color(SystemColors::Cyan);
    const QColor green = SystemColors::color(SystemColors::Green);
    // Adding 2 skips "${" and samples the N inside the name, at position 2.
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral("${NAME}")) + 2), cyan);
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral("[2]"))), orange);
    // The search includes both blanks, so it finds the free-standing $1 at position 22 and not the
    // one in the command at position 40.
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral(" $1 ")) + 1), orange);
    EXPECT_FALSE(colourAt(view, line.indexOf(QStringLiteral("${name}")) + 2).isValid()) << "lower case is no variable";
    EXPECT_EQ(colourAt(view, line.lastIndexOf(QStringLiteral("$1"))), green) << "inside a command the command's colour wins";
    EXPECT_EQ(view.toPlainText(), line) << "marks are not text";

    // Turning the marks off must clear them from the text already shown.
    view.setHighlightSkillVariables(false);
    EXPECT_FALSE(colourAt(view, line.indexOf(QStringLiteral("${NAME}")) + 2).isValid());
}

TEST(SyntaxHighlightTextViewTest, TheRelativeScrollPositionIsClampedReportedAndNotRepeated)
{
    SyntaxHighlightTextView view;
    view.resize(300, 200);
    view.show();
    view.setText(QStringLiteral("short\n"));
    // Without a scroll range no fraction can be reached, so the position reads 0.0 and not the 0.7
    // asked for.
    view.setRelativeScrollPosition(0.7);
    EXPECT_EQ(view.relativeScrollPosition(), 0.0) << "a text shorter than the view stays at the top";

    view.setText(QStringLiteral("line\n").repeated(500));
    // The scroll bar's range may be updated only when events run, and the checks below need a
    // maximum above zero.
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QSignalSpy reported(&view, &SyntaxHighlightTextView::relativeScrollPositionChanged);
    // Values beyond 0 to 1 are clamped: 1.5 goes to the bottom and -1 to the top.
    view.setRelativeScrollPosition(1.5);
    EXPECT_EQ(bar->value(), bar->maximum());
    view.setRelativeScrollPosition(-1);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(reported.count(), 0) << "a position asked for is not reported back";

    // Moving the bar itself stands for the user's scrolling, which is reported once. Reporting
    // requested positions as well could send two linked views back and forth.
    bar->setValue(bar->maximum() / 2);
    ASSERT_EQ(reported.count(), 1);
    const double middle = reported.first().first().toDouble();
    // The halving is in whole steps, so an odd maximum lands just below 0.5: 245 of 491 is about
    // 0.499.
    EXPECT_NEAR(middle, 0.5, 0.01);
    const int value = bar->value();
    view.setRelativeScrollPosition(middle + 0.0005);
    EXPECT_EQ(bar->value(), value) << "within 0.001 of the last known position: no scroll";
}

TEST(SyntaxHighlightTextViewTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    SyntaxHighlightTextView view;
    view.resize(300, 120);
    view.setPlaceholderText(QStringLiteral("Write here"));
    // Line numbers would be drawn in the rows counted below and would pass for placeholder ink.
    view.setShowLineNumbers(false);
    view.show();
    const auto inkOf = [&view] {
        const QImage image = view.grab().toImage();
        // The bottom right corner is taken as background because it lies far from the first line.
        // Every pixel of the top 30 rows that differs from it counts as ink.
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int ink = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != background ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(inkOf(), 0);
    // A blank draws nothing itself, so any ink left would have to come from the placeholder.
    view.setText(QStringLiteral(" "));
    EXPECT_EQ(inkOf(), 0) << "a blank is text: the placeholder goes";
    view.setText(QString());
    EXPECT_GT(inkOf(), 0) << "and comes back with the last character";
    view.setText(QStringLiteral(" "));
    EXPECT_EQ(inkOf(), 0) << "a blank is text: the placeholder goes";
}
