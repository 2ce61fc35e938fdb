#include "ThemePalettes.h"

#include "ColorContrast.h"
#include "TextSurfaces.h"

#include <QColor>

namespace {
struct Roles {
    QColor window, base, alternateBase, button, text, disabledText, placeholder, highlight, link, light, midlight,
        mid, dark, shadow, toolTipBase;
};

QPalette build(const Roles& roles)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? roles.disabledText : roles.text;
        palette.setColor(group, QPalette::Window, roles.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, roles.base);
        palette.setColor(group, QPalette::AlternateBase, roles.alternateBase);
        palette.setColor(group, QPalette::Button, roles.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, roles.placeholder);
        palette.setColor(group, QPalette::Highlight, disabled ? roles.mid : roles.highlight);
        palette.setColor(group, QPalette::HighlightedText, disabled ? roles.disabledText : QColor(Qt::white));
        palette.setColor(group, QPalette::Link, roles.link);
        palette.setColor(group, QPalette::LinkVisited, roles.link);
        palette.setColor(group, QPalette::Light, roles.light);
        palette.setColor(group, QPalette::Midlight, roles.midlight);
        palette.setColor(group, QPalette::Mid, roles.mid);
        palette.setColor(group, QPalette::Dark, roles.dark);
        palette.setColor(group, QPalette::Shadow, roles.shadow);
        palette.setColor(group, QPalette::ToolTipBase, roles.toolTipBase);
        palette.setColor(group, QPalette::ToolTipText, roles.text);
    }
    // Links and placeholders also sit on the cards (a link under a card's list, a field filled like
    // its card), which lie a shade off the surfaces they were chosen for.
    const QList<QColor> surfaces = TextSurfaces::of(palette);
    for (const QPalette::ColorRole role : {QPalette::Link, QPalette::LinkVisited, QPalette::PlaceholderText}) {
        const QColor readable = TextSurfaces::readableOnAll(palette.color(QPalette::Active, role), surfaces, ColorContrast::kText);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, readable);
    }
    return palette;
}

// The light window surface is the light unified surface of the colour table; the dark one sits a
// step above the terminals' dark background so panes and chrome stay apart. Texts keep 4.5:1 against
// the surfaces they are drawn on; in the dark the highlight is deep enough for white text on it and
// links take a lighter blue of their own.
Roles lightRoles()
{
    return {QColor(0xF5, 0xF7, 0xFA), QColor(0xFF, 0xFF, 0xFF), QColor(0xEE, 0xF0, 0xF3), QColor(0xFB, 0xFB, 0xFC),
            QColor(0x1A, 0x1A, 0x1A), QColor(0x9A, 0x9A, 0xA0), QColor(0x6B, 0x6B, 0x70), QColor(0x09, 0x69, 0xDA),
            QColor(0x09, 0x69, 0xDA), QColor(0xFF, 0xFF, 0xFF), QColor(0xED, 0xEF, 0xF2), QColor(0xC8, 0xC8, 0xCD),
            QColor(0xA0, 0xA0, 0xA6), QColor(0x6E, 0x6E, 0x73), QColor(0xFF, 0xFF, 0xFF)};
}
}  // namespace

QPalette ThemePalettes::palette(Kind kind)
{
    switch (kind) {
    case Dark:
        return build({QColor(0x24, 0x24, 0x26), QColor(0x1C, 0x1C, 0x1F), QColor(0x2A, 0x2A, 0x2D),
                      QColor(0x32, 0x32, 0x35), QColor(0xE8, 0xE8, 0xE8), QColor(0x7F, 0x7F, 0x85),
                      QColor(0x8E, 0x8E, 0x93), QColor(0x0B, 0x72, 0xE0), QColor(0x58, 0xA6, 0xFF),
                      QColor(0x3A, 0x3A, 0x3D), QColor(0x33, 0x33, 0x36), QColor(0x2A, 0x2A, 0x2D),
                      QColor(0x19, 0x19, 0x1B), QColor(0x00, 0x00, 0x00), QColor(0x32, 0x32, 0x35)});
    case Light:
        return build(lightRoles());
    case Claude: {
        Roles roles = lightRoles();
        roles.window = QColor::fromRgbF(0.961, 0.937, 0.902);
        // Text areas (the editors above all) take a warm white of the theme rather than the light
        // appearance's pure white.
        roles.base = QColor(0xFB, 0xF8, 0xF2);
        roles.alternateBase = QColor(0xEF, 0xE8, 0xDD);
        roles.button = QColor(0xFA, 0xF6, 0xF0);
        roles.midlight = QColor(0xEA, 0xE3, 0xD8);
        roles.toolTipBase = QColor(0xFA, 0xF6, 0xF0);
        return build(roles);
    }
    }
    return build(lightRoles());
}
