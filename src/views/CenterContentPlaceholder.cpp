/*
 * Paints the themed background and lets a layout keep one centred label filling the widget.
 */
#include "CenterContentPlaceholder.h"

#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"

#include <QLabel>
#include <QVBoxLayout>

CenterContentPlaceholder::CenterContentPlaceholder(const QString& text, QWidget* parent) : QWidget(parent)
{
    ThemedBackground::install(this);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    // HexArgb writes the colour as #AARRGGBB, so a translucent muted colour keeps its alpha.
    label->setStyleSheet(
        QStringLiteral("color: %1").arg(AppColors::color(AppColors::AppMuted, this).name(QColor::HexArgb)));
    column->addWidget(label);
}
