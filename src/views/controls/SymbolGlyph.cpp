/*
 * Looks up a symbol name in a fixed table and returns the text that stands for it, so a caller can
 * draw a symbol wherever it can draw a string.
 */
#include "controls/SymbolGlyph.h"

#include <QHash>

// The table is built on the first call and shared by later ones. Names must match exactly, case
// included: "checkmark" and "checkmark.circle.fill" are separate entries with different
// characters. The mapping cannot be reversed, since some names share a text, as "plus" and
// "folder.badge.plus" both give "+". A text is not always one character either: "apple.terminal"
// gives two, so a caller that reserves space should measure the text.
QString SymbolGlyph::text(const QString& symbolName)
{
    // Characters every Debian desktop font set carries (DejaVu), so no symbol draws as a box.
    static const QHash<QString, QString> glyphs {
        {QStringLiteral("bolt.fill"), QStringLiteral("\u26A1")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("\u2714")},
        {QStringLiteral("arrow.triangle.2.circlepath.circle.fill"), QStringLiteral("\u27F3")},
        {QStringLiteral("stop.circle"), QStringLiteral("\u25A0")},
        {QStringLiteral("sparkles"), QStringLiteral("\u2726")},
        {QStringLiteral("apple.terminal"), QStringLiteral(">_")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("\u2637")},
        {QStringLiteral("xmark"), QStringLiteral("\u2715")},
        {QStringLiteral("xmark.circle"), QStringLiteral("\u2297")},
        {QStringLiteral("chevron.down"), QStringLiteral("\u25BE")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("\u21C5")},
        {QStringLiteral("checkmark"), QStringLiteral("\u2713")},
        {QStringLiteral("clock"), QStringLiteral("\u25F7")},
        {QStringLiteral("doc.text"), QStringLiteral("\u2630")},
        {QStringLiteral("photo"), QStringLiteral("\u25A3")},
        {QStringLiteral("play.rectangle"), QStringLiteral("\u25B6")},
        {QStringLiteral("waveform"), QStringLiteral("\u223F")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("\u2637")},
        {QStringLiteral("pencil.line"), QStringLiteral("\u270E")},
        {QStringLiteral("book.closed.fill"), QStringLiteral("\u25AE")},
        {QStringLiteral("gearshape"), QStringLiteral("\u2699")},
        {QStringLiteral("folder.fill"), QStringLiteral("\u25B0")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("+")},
        {QStringLiteral("person.fill"), QStringLiteral("\u263A")},
        {QStringLiteral("tray.2.fill"), QStringLiteral("\u25A4")},
        {QStringLiteral("sidebar.left"), QStringLiteral("\u25E7")},
        {QStringLiteral("sidebar.right"), QStringLiteral("\u25E8")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("\u25EB")},
        {QStringLiteral("rectangle.split.2x1.fill"), QStringLiteral("\u25A5")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("\u2387")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("\u21BB")},
        {QStringLiteral("arrow.down"), QStringLiteral("\u2193")},
        {QStringLiteral("arrow.up"), QStringLiteral("\u2191")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("\u26A0")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("\u2315")},
        {QStringLiteral("plus"), QStringLiteral("+")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("\u2750")},
        {QStringLiteral("circle.dotted"), QStringLiteral("\u25CC")},
    };
    // A name missing from the table yields a default-constructed QString and is not added. A new
    // symbol therefore needs its entry above, or the caller gets nothing to draw and no warning.
    return glyphs.value(symbolName);
}
