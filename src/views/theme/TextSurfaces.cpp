#include "TextSurfaces.h"

#include "ColorContrast.h"
#include "FillStyle.h"

namespace {

QColor over(const QColor& fill, const QColor& surface)
{
    return ColorContrast::drawnOver(fill, surface);
}

}  // namespace

QList<QColor> TextSurfaces::withCards(const QList<QColor>& bare, const QPalette& palette)
{
    const QColor card = FillStyle::color(FillStyle::Quinary, palette);
    const QColor row = FillStyle::color(FillStyle::Quaternary, palette);
    QList<QColor> surfaces;
    for (const QColor& surface : bare) {
        const QColor onCard = over(card, surface);
        surfaces << surface << onCard << over(row, onCard);
    }
    return surfaces;
}

QList<QColor> TextSurfaces::of(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const bool dark = window.lightnessF() < 0.5;
    QList<QColor> bare {window};
    QList<QColor> surfaces;
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase}) {
        // A widget may give its text areas a see-through fill (a field on a card): it shows the window.
        const QColor surface = over(palette.color(QPalette::Active, role), window);
        // A surface on the other side of light and dark has text colours of its own.
        if ((surface.lightnessF() < 0.5) != dark)
            continue;
        // Cards lie on the window and in text areas; alternate rows carry none.
        if (role == QPalette::Base)
            bare << surface;
        else
            surfaces << surface;
    }
    return withCards(bare, palette) + surfaces;
}

QColor TextSurfaces::readableOnAll(QColor color, const QList<QColor>& surfaces, double minimum)
{
    // Mending on one surface only moves the colour further from the others, which lie on the same side
    // of light and dark; a second round catches a see-through colour made opaque over a lighter one.
    for (int round = 0; round < 2; ++round) {
        for (const QColor& surface : surfaces)
            color = ColorContrast::readable(color, surface, minimum);
    }
    return color;
}
