#include "TerminalFont.h"

#include <QFontDatabase>
#include <QFontInfo>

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

}  // namespace

QFont TerminalFont::monospaced(double points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        for (const QString& family : fallbackOrder(installedFixedPitchFamilies())) {
            if (QFontInfo(QFont(family)).fixedPitch()) {
                font = QFont(family);
                break;
            }
        }
    }
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    return font;
}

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
    const QFontInfo chosen(monospaced(10));
    if (chosen.fixedPitch())
        QFont::insertSubstitution(kGenericFamily, chosen.family());
}
