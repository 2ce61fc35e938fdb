#include "lists/SidebarListPages.h"

#include "controls/PointingHandCursor.h"
#include "theme/UiFont.h"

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

List list(QWidget* parent)
{
    List parts {};
    parts.page = new QScrollArea(parent);
    parts.page->setFrameShape(QFrame::NoFrame);
    parts.page->setWidgetResizable(true);
    parts.page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.page->viewport()->setAutoFillBackground(false);
    parts.content = new QWidget(parts.page);
    parts.content->setAutoFillBackground(false);
    parts.column = new QVBoxLayout(parts.content);
    parts.column->setContentsMargins(12, 12, 12, 12);
    parts.column->setSpacing(12);
    return parts;
}

}  // namespace SidebarListPages
