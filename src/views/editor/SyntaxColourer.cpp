// The syntax views' colouring, in the highlighter library with the syntax definitions (SyntaxColouring).

#include "SyntaxColouring.h"

#include "SyntaxHighlightTextView.h"
#include "theme/SystemColors.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/SyntaxHighlighter>
#include <KSyntaxHighlighting/Theme>

#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace {

KSyntaxHighlighting::Repository& repository()
{
    static KSyntaxHighlighting::Repository shared;
    return shared;
}

struct SkillVariablePattern {
    QRegularExpression pattern;
    SystemColors::Name colour;
};

// In this order: where two overlap, the later one's colour wins.
const std::array<SkillVariablePattern, 4>& skillVariablePatterns()
{
    static const std::array<SkillVariablePattern, 4> patterns {{
        {QRegularExpression(QStringLiteral("\\$ARGUMENTS(\\[\\d+\\])?")), SystemColors::Orange},
        {QRegularExpression(QStringLiteral("\\$\\d+")), SystemColors::Orange},
        {QRegularExpression(QStringLiteral("\\$\\{[A-Z_]+\\}")), SystemColors::Cyan},
        {QRegularExpression(QStringLiteral("!`.+?`")), SystemColors::Green},
    }};
    return patterns;
}

// The language's colours, with the skill variables marked over them. The marks are formats of the
// highlighter only: they are drawn but are not part of the text, not saved and not undone.
class SyntaxColourer : public KSyntaxHighlighting::SyntaxHighlighter, public SyntaxColouring {
    Q_OBJECT
public:
    explicit SyntaxColourer(QTextDocument* document)
        : KSyntaxHighlighting::SyntaxHighlighter(document), SyntaxColouring(document)
    {
    }

    QString languageName() const override { return definition().isValid() ? definition().name() : QString(); }

    // The definition without colouring the whole document at once; the view's pass does that.
    bool useLanguage(const QString& name) override
    {
        KSyntaxHighlighting::Definition wanted;
        if (!name.isEmpty())
            wanted = repository().definitionForName(name);
        if (wanted == definition())
            return false;
        KSyntaxHighlighting::AbstractHighlighter::setDefinition(wanted);
        return true;
    }

    QString themeName() const override { return theme().name(); }

    bool useTheme(const QString& name, const QPalette& palette) override
    {
        const KSyntaxHighlighting::Theme wanted = SyntaxHighlightTextView::themeNamed(name);
        if (wanted.name() == theme().name())
            return false;
        setTheme(wanted.isValid() ? wanted : repository().themeForPalette(palette));
        return true;
    }

    void rehighlight() override { QSyntaxHighlighter::rehighlight(); }

    // Where a block ended in a new state, the library hands the next block to this slot on the next
    // turn, and so on one block a turn. The view's pass takes it instead: a chunk a turn, in order.
    Q_INVOKABLE void rehighlightBlock(const QTextBlock& block)
    {
        if (block.isValid() && block.document() == document() && passOn)
            passOn(block);
    }
    void colourNow(const QTextBlock& block) override { QSyntaxHighlighter::rehighlightBlock(block); }
    // Qt's own reformatting of changed text does this without laying out every block first, as
    // colouring block by block through a cursor does.
    void colourRange(const QTextBlock& first, const QTextBlock& last) override
    {
        if (!first.isValid() || !last.isValid())
            return;
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, first.position()),
                                  Q_ARG(int, 0), Q_ARG(int, last.position() - first.position()));
    }

    void followEdits(bool follow) override
    {
        if (follow)
            connect(document(), SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int)));
        else
            disconnect(document(), SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int)));
    }

    bool mayColour(const QTextBlock& block) const
    {
        return !pending || block.position() < frontier.position() || block.position() == outOfTurn;
    }

protected:
    void highlightBlock(const QString& text) override
    {
        if (!mayColour(currentBlock())) {
            keepFormats();
            return;
        }
        if (definition().isValid())
            KSyntaxHighlighting::SyntaxHighlighter::highlightBlock(text);
        if (!skillVariables)
            return;
        for (const SkillVariablePattern& entry : skillVariablePatterns()) {
            auto matches = entry.pattern.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                for (int i = match.capturedStart(); i < match.capturedEnd(); ++i) {
                    QTextCharFormat mark = format(i);
                    mark.setForeground(SystemColors::color(entry.colour));
                    setFormat(i, 1, mark);
                }
            }
        }
    }

private:
    void keepFormats()
    {
        const QTextLayout* layout = currentBlock().layout();
        if (!layout)
            return;
        const int length = currentBlock().length() - 1;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            const int start = std::clamp(range.start, 0, length);
            const int end = std::clamp(range.start + range.length, start, length);
            if (end > start)
                setFormat(start, end - start, range.format);
        }
    }
};

}  // namespace

KSyntaxHighlighting::Theme SyntaxHighlightTextView::themeNamed(const QString& name)
{
    if (name == QLatin1String("atom-one-dark"))
        return repository().theme(QStringLiteral("Atom One Dark"));
    if (name == QLatin1String("atom-one-light"))
        return repository().theme(QStringLiteral("Atom One Light"));
    return repository().theme(name);
}

extern "C" Q_DECL_EXPORT SyntaxColouring* brindlowMakeSyntaxColouring(QTextDocument* document)
{
    return new SyntaxColourer(document);
}

static_assert(std::is_same_v<decltype(&brindlowMakeSyntaxColouring), SyntaxColouringMaker>);

#include "SyntaxColourer.moc"
