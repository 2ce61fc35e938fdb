#pragma once

#include "controls/ElidedLabel.h"
#include "controls/PaintedTexts.h"
#include "QtPrinters.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "theme/ColorContrast.h"
#include "theme/ThemePalettes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The texts shown under `root` (labels, elided labels, buttons and texts drawn by rows) whose colour
// falls short of readable contrast on `surface`, each as "text colour ratio".
inline QStringList unreadableTexts(QWidget& root, const QColor& surface)
{
    QStringList failing;
    const auto check = [&](const QString& text, const QColor& color) {
        const double ratio = ColorContrast::ratio(color, surface);
        if (!text.isEmpty() && ratio < ColorContrast::kText)
            failing << QStringLiteral("%1 %2 %3").arg(text, color.name(QColor::HexArgb)).arg(ratio, 0, 'f', 2);
    };
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        widget->ensurePolished();
        if (const auto* painted = dynamic_cast<const PaintedTexts*>(widget)) {
            for (const PaintedTexts::Text& shown : painted->paintedTexts())
                check(shown.text, shown.color);
        }
        QString text;
        QColor color = widget->palette().color(widget->foregroundRole());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        } else if (auto* elided = qobject_cast<ElidedLabel*>(widget)) {
            text = elided->text();
            if (elided->textColor().isValid())
                color = elided->textColor();
        }
        check(text, color);
    }
    return failing;
}

// One appearance as the application applies it: the stored mode (which the themed surface follows)
// and its palette.
struct Appearance {
    const char* mode;
    ThemePalettes::Kind kind;

    void apply() const
    {
        Settings::shared().setValue(SharedSettingKeys::appearanceMode, QString::fromLatin1(mode));
        QApplication::setPalette(ThemePalettes::palette(kind));
    }
};

// Each appearance after another, from the dark one the views are made under and back to it.
inline const Appearance kAppearanceChanges[] = {
    {"dark", ThemePalettes::Dark},
    {"light", ThemePalettes::Light},
    {"claude", ThemePalettes::Claude},
    {"dark", ThemePalettes::Dark},
};

// Puts the application palette back as the test found it.
class ApplicationPaletteRestorer {
public:
    ~ApplicationPaletteRestorer() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved = QApplication::palette();
};
