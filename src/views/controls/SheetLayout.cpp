/*
 * Builds the layouts and labels that sheets share, so that spacing and heading type are set in one
 * place. headedColumn and titleRow both take their heading from title(), and the caller adds its
 * own content to the layout they return.
 */
#include "controls/SheetLayout.h"

#include "L10n.h"
#include "theme/LiveLook.h"
#include "theme/UiFont.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace SheetLayout {

QVBoxLayout* column(QWidget* sheet)
{
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    return column;
}

QLabel* title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(UiFont::system(13, QFont::DemiBold));
    return label;
}

QVBoxLayout* headedColumn(QDialog* sheet, const QString& text, int width)
{
    sheet->setWindowTitle(text);
    sheet->setWindowModality(Qt::WindowModal);
    // Only the width is fixed; the height still follows the content.
    sheet->setFixedWidth(width);
    auto* column = new QVBoxLayout(sheet);
    column->setSpacing(20);
    QLabel* heading = title(text, sheet);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    return column;
}

QHBoxLayout* titleRow(const QString& text, QWidget* trailing, QWidget* parent)
{
    // Made without a parent: the row belongs to nobody until the caller adds it to a layout.
    auto* row = new QHBoxLayout;
    row->addWidget(title(text, parent));
    // The stretch takes all spare width, which pushes the trailing widget to the right edge.
    row->addStretch(1);
    row->addWidget(trailing);
    return row;
}

QLabel* commandExample(const L10n& l10n, QWidget* parent)
{
    auto* example = new QLabel(l10n.text(QStringLiteral("e.g. claude --model opus --dangerously-skip-permissions"),
                                         QStringLiteral("例: claude --model opus --dangerously-skip-permissions")),
                               parent);
    example->setFont(UiFont::system(10));
    LiveLook::textColor(example, AppColors::AppTertiary);
    return example;
}

}  // namespace SheetLayout
