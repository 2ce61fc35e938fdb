/*
 * Builds the common parts of sidebar list pages: a centred empty page, a scrolling list and
 * sections of rows under a header. The functions settle layout and fonts and return structs that
 * point to the parts, which Qt's parent widgets own. Texts and colours are applied separately, so
 * a page can be given new ones without being rebuilt.
 */
#include "lists/SidebarListPages.h"

#include "controls/PointingHandCursor.h"
#include "lists/AddIconButton.h"
#include "theme/AppColors.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SidebarListPages {

EmptyState emptyState(QWidget* parent)
{
    EmptyState parts {};
    parts.page = new QWidget(parent);
    auto* column = new QVBoxLayout(parts.page);
    column->setSpacing(8);
    // This stretch and the equal one after the button keep the group in the vertical middle at
    // whatever height the page has.
    column->addStretch(1);
    parts.symbol = new QLabel(parts.page);
    parts.symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(parts.symbol);
    parts.title = new QLabel(parts.page);
    parts.title->setFont(UiFont::system(12, QFont::Medium));
    parts.title->setAlignment(Qt::AlignCenter);
    column->addWidget(parts.title);
    parts.hint = new QLabel(parts.page);
    parts.hint->setFont(UiFont::system(11));
    parts.hint->setAlignment(Qt::AlignCenter);
    parts.hint->setWordWrap(true);
    column->addWidget(parts.hint);
    column->addSpacing(4);
    parts.button = new QPushButton(parts.page);
    parts.button->setFont(UiFont::system(12, QFont::Medium));
    PointingHandCursor::apply(parts.button);
    column->addWidget(parts.button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return parts;
}

void EmptyState::setTexts(const QString& titleText, const QString& hintText, const QString& buttonText) const
{
    title->setText(titleText);
    hint->setText(hintText);
    button->setText(buttonText);
}

// Colours are read from `on` at the time of the call and the symbol is a finished pixmap, so this
// has to be called again after a palette change.
void EmptyState::colour(const QString& symbolName, int symbolSize, const QWidget* on) const
{
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, on);
    TextColor::apply(title, AppColors::color(AppColors::AppSecondary, on));
    TextColor::apply(hint, tertiary);
    symbol->setPixmap(SymbolIcon::tinted(symbolName, tertiary, symbolSize, on->devicePixelRatioF()));
}

void EmptyState::tintPlus(const QWidget* on) const
{
    // Drawn at a fixed ratio of 2.0 instead of that of `on`. The colour is fixed in the icon, so a
    // new palette needs a new call.
    button->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("plus"), on->palette().color(QPalette::ButtonText), 12, 2.0)));
}

List list(QWidget* parent)
{
    List parts {};
    parts.page = new QScrollArea(parent);
    parts.page->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, and with no horizontal bar, rows have to
    // shrink or elide to fit.
    parts.page->setWidgetResizable(true);
    parts.page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.page->viewport()->setAutoFillBackground(false);
    // Only a child of the scroll area so far: `setWidget` is not called here, so the caller has to
    // pass the content to it.
    parts.content = new QWidget(parts.page);
    parts.content->setAutoFillBackground(false);
    parts.column = new QVBoxLayout(parts.content);
    parts.column->setContentsMargins(12, 12, 12, 12);
    parts.column->setSpacing(12);
    return parts;
}

QLabel* sectionHeader(QWidget* parent)
{
    auto* header = new QLabel(parent);
    header->setFont(UiFont::system(10, QFont::Medium));
    header->setContentsMargins(2, 0, 2, 0);
    return header;
}

// `rows` must not sit in another layout yet: the section's column takes it over, and its widgets
// become children of the section's widget.
Section section(QWidget* parent, QLayout* rows, AddButton add)
{
    Section parts {};
    parts.widget = new QWidget(parent);
    auto* column = new QVBoxLayout(parts.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    parts.header = sectionHeader(parts.widget);
    // Otherwise `addButton` is not assigned and stays null, so check it before use.
    if (add == AddButton::Shown) {
        auto* headerRow = new QHBoxLayout;
        headerRow->addWidget(parts.header);
        headerRow->addStretch(1);
        parts.addButton = new AddIconButton(parts.widget);
        headerRow->addWidget(parts.addButton);
        column->addLayout(headerRow);
    } else {
        column->addWidget(parts.header);
    }
    // Rows of one section stand closer together than the header and the first row, which the
    // column keeps 6 apart.
    rows->setSpacing(2);
    column->addLayout(rows);
    return parts;
}

}  // namespace SidebarListPages
