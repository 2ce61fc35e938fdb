/*
 * Tests a typed name for text and reduces it to its saved form, walking the lowered text by
 * grapheme cluster and judging each cluster by its first code point.
 */
#include "DefinitionName.h"

#include <QTextBoundaryFinder>
#include <QVector>

#include <algorithm>

namespace {

// The white space that does not break a line: tabs and the space separators.
bool isBlank(uint codePoint)
{
    return codePoint == '\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

}  // namespace

bool DefinitionName::hasText(const QString& typed)
{
    // Decoding to code points joins surrogate pairs, so the category is looked up for the whole
    // character.
    const QVector<uint> codePoints = typed.toUcs4();
    return std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint codePoint) { return !isBlank(codePoint); });
}

QString DefinitionName::normalised(const QString& typed)
{
    const QString lowered = typed.toLower();
    QString kept;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lowered);
    int start = 0;
    while (graphemes.toNextBoundary() != -1) {
        const int end = graphemes.position();
        const QString cluster = lowered.mid(start, end - start);
        start = end;
        const uint first = cluster.toUcs4().value(0);
        // Other characters that match neither branch are dropped, so "My Tool!" becomes "my-tool".
        if (first == ' ')
            kept += QLatin1Char('-');
        else if (first == '-' || QChar::isLetter(first) || QChar::isNumber(first))
            kept += cluster;
    }
    return kept.normalized(QString::NormalizationForm_C);
}
