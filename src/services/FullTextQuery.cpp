/*
 * Builds the match expression in one pass: characters gather in a piece until white space or the
 * end closes it, so say "hi" gives "say" OR "hi".
 */
#include "FullTextQuery.h"

#include <QStringList>

QString FullTextQuery::matchExpression(const QString& text)
{
    QStringList phrases;
    QString piece;
    const auto endPiece = [&] {
        if (!piece.isEmpty())
            phrases.append(QLatin1Char('"') + piece.remove(QLatin1Char('"')) + QLatin1Char('"'));
        piece.clear();
    };
    for (const QChar character : text) {
        if (character.isSpace())
            endPiece();
        else
            piece.append(character);
    }
    endPiece();
    return phrases.join(QLatin1String(" OR "));
}
