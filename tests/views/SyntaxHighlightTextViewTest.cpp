#include "editor/SyntaxHighlightTextView.h"
#include "theme/SystemColors.h"

#include <KSyntaxHighlighting/Theme>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The colour drawn at a position of the first line.
QColor colourAt(const SyntaxHighlightTextView& view, int position)
{
    const QTextBlock block = view.document()->firstBlock();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length && range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    }
    return QColor();
}

}  // namespace

TEST(SyntaxHighlightTextViewTest, TheLanguageComesFromTheFileNameThenTheExtension)
{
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
    const auto lines = [](int count, int bytesEach) {
        QString line(bytesEach - 1, QLatin1Char('a'));
        line += QLatin1Char('\n');
        return line.repeated(count);
    };
    const QString million = lines(1000, 1000);
    ASSERT_EQ(million.toUtf8().size(), 1000000);
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(million));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(million + QLatin1Char('a')));
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(19999, QLatin1Char('\n'))));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(20000, QLatin1Char('\n'))));
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(5000, QLatin1Char('a')) + QLatin1Char('\n')));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(5001, QLatin1Char('a'))));
    // Bytes, not characters: 2,500 two-byte letters fill a line, one more is too long.
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString(2500, QChar(0xe9))));
    EXPECT_FALSE(SyntaxHighlightTextView::isHighlightable(QString(2501, QChar(0xe9))));
    EXPECT_TRUE(SyntaxHighlightTextView::isHighlightable(QString()));

    SyntaxHighlightTextView view;
    view.setLanguage(QStringLiteral("python"));
    view.setText(QStringLiteral("def f():\n    return 1\n"));
    EXPECT_EQ(view.highlightedLanguage(), QStringLiteral("Python"));
    view.setText(million + QStringLiteral("more"));
    EXPECT_EQ(view.highlightedLanguage(), QString()) << "too large: plain";
    EXPECT_EQ(view.language(), QStringLiteral("python"));
    view.setText(QStringLiteral("x = 1\n"));
    EXPECT_EQ(view.highlightedLanguage(), QStringLiteral("Python"));

    // Grown past a limit by typing, and back.
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(5001, QLatin1Char('b')));
    EXPECT_EQ(view.highlightedLanguage(), QString());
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
    EXPECT_FALSE(SyntaxHighlightTextView::themeNamed(QStringLiteral("no-such-theme")).isValid());

    SyntaxHighlightTextView view;
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    view.setPalette(dark);
    EXPECT_EQ(view.themeInUse(), QStringLiteral("Atom One Dark"));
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
    view.setText(QStringLiteral("a\nb\n"));
    view.setShowLineNumbers(true);
    EXPECT_GE(view.lineNumberAreaWidth(), SyntaxHighlightTextView::kGutterWidth);
    EXPECT_EQ(view.viewport()->geometry().left(), view.contentsRect().left() + view.lineNumberAreaWidth());
    view.setText(QStringLiteral("x\n").repeated(99999));
    EXPECT_GT(view.lineNumberAreaWidth(), view.fontMetrics().horizontalAdvance(QStringLiteral("100000")))
        << "six digits still fit";
    view.setShowLineNumbers(false);
    EXPECT_EQ(view.lineNumberAreaWidth(), 0);
    EXPECT_EQ(view.viewport()->geometry().left(), view.contentsRect().left());
}

TEST(SyntaxHighlightTextViewTest, SkillVariablesAreMarkedInTheirColours)
{
    SyntaxHighlightTextView view;
    view.setHighlightSkillVariables(true);
    const QString line = QStringLiteral("${NAME} $ARGUMENTS[2] $1 ${name} !`echo $1`");
    view.setText(line);
    const QColor orange = SystemColors::color(SystemColors::Orange);
    const QColor cyan = SystemColors::color(SystemColors::Cyan);
    const QColor green = SystemColors::color(SystemColors::Green);
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral("${NAME}")) + 2), cyan);
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral("[2]"))), orange);
    EXPECT_EQ(colourAt(view, line.indexOf(QStringLiteral(" $1 ")) + 1), orange);
    EXPECT_FALSE(colourAt(view, line.indexOf(QStringLiteral("${name}")) + 2).isValid()) << "lower case is no variable";
    EXPECT_EQ(colourAt(view, line.lastIndexOf(QStringLiteral("$1"))), green) << "inside a command the command's colour wins";
    EXPECT_EQ(view.toPlainText(), line) << "marks are not text";

    view.setHighlightSkillVariables(false);
    EXPECT_FALSE(colourAt(view, line.indexOf(QStringLiteral("${NAME}")) + 2).isValid());
}

TEST(SyntaxHighlightTextViewTest, TheRelativeScrollPositionIsClampedReportedAndNotRepeated)
{
    SyntaxHighlightTextView view;
    view.resize(300, 200);
    view.show();
    view.setText(QStringLiteral("short\n"));
    view.setRelativeScrollPosition(0.7);
    EXPECT_EQ(view.relativeScrollPosition(), 0.0) << "a text shorter than the view stays at the top";

    view.setText(QStringLiteral("line\n").repeated(500));
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QSignalSpy reported(&view, &SyntaxHighlightTextView::relativeScrollPositionChanged);
    view.setRelativeScrollPosition(1.5);
    EXPECT_EQ(bar->value(), bar->maximum());
    view.setRelativeScrollPosition(-1);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(reported.count(), 0) << "a position asked for is not reported back";

    bar->setValue(bar->maximum() / 2);
    ASSERT_EQ(reported.count(), 1);
    const double middle = reported.first().first().toDouble();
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
    view.setShowLineNumbers(false);
    view.show();
    const auto inkOf = [&view] {
        const QImage image = view.grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int ink = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != background ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(inkOf(), 0);
    view.setText(QStringLiteral(" "));
    EXPECT_EQ(inkOf(), 0) << "a blank is text: the placeholder goes";
    view.setText(QString());
    EXPECT_GT(inkOf(), 0) << "and comes back with the last character";
    view.setText(QStringLiteral(" "));
    EXPECT_EQ(inkOf(), 0) << "a blank is text: the placeholder goes";
}
