/*
 * Picks a font whose drawn face is fixed-pitch and remembers the choice. monospaced() resolves it
 * once, stores the result as a string and rebuilds a font of the wanted size from that string at
 * each call. makeGenericFamilyFixedPitch() uses the same choice to redirect the generic family
 * name.
 */
#include "TerminalFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace {

const QString kGenericFamily = QStringLiteral("Monospace");

QStringList installedFixedPitchFamilies()
{
    const QFontDatabase database;
    QStringList fixed;
    for (const QString& family : database.families()) {
        if (database.isFixedPitch(family))
            fixed << family;
    }
    return fixed;
}

QFont resolveFixedPitch()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo describes the font the system matched, not the one requested, so a proportional
    // substitute shows up here. If no family passes the test below, the system font is kept.
    if (!QFontInfo(font).fixedPitch()) {
        for (const QString& family : TerminalFont::fallbackOrder(installedFixedPitchFamilies())) {
            if (QFontInfo(QFont(family)).fixedPitch()) {
                font = QFont(family);
                break;
            }
        }
    }
    font.setStyleHint(QFont::Monospace);
    return font;
}

}  // namespace

QFont TerminalFont::monospaced(double points)
{
    // Matching the face asks the font configuration; every terminal of the run draws in the same one,
    // until the installed fonts change. Kept as its description, not as a font holding the engines of
    // a font system that ends before a static does.
    static QString resolved;
    if (resolved.isEmpty()) {
        resolved = resolveFixedPitch().toString();
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // Static, so the connection is made once even though this block runs again after each
            // clear.
            static const QMetaObject::Connection forget =
                QObject::connect(application, &QGuiApplication::fontDatabaseChanged, [] { resolved.clear(); });
        }
    }
    QFont font;
    font.fromString(resolved);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    return font;
}

// Given Courier, Liberation Mono and DejaVu Sans Mono, the result is DejaVu Sans Mono, Liberation
// Mono, Courier; repeated names are kept once.
QStringList TerminalFont::fallbackOrder(const QStringList& fixedPitchFamilies)
{
    QStringList order;
    for (const QString& preferred : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                     QStringLiteral("Noto Sans Mono")}) {
        if (fixedPitchFamilies.contains(preferred))
            order << preferred;
    }
    for (const QString& family : fixedPitchFamilies) {
        if (!order.contains(family))
            order << family;
    }
    return order;
}

void TerminalFont::makeGenericFamilyFixedPitch()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    if (QFontInfo(QFont(kGenericFamily)).fixedPitch())
        return;
    // Only the family is used, so the size does not matter.
    const QFontInfo chosen(monospaced(10));
    if (chosen.fixedPitch())
        QFont::insertSubstitution(kGenericFamily, chosen.family());
}
