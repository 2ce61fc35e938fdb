/*
 * Builds a row with a path field and a folder button and returns pointers to all three widgets.
 * The row owns the other two; the button is not connected here, so that is left to the caller.
 */
#include "controls/FolderField.h"

#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FolderField FolderField::create(QWidget* parent)
{
    FolderField folder;
    folder.row = new QWidget(parent);
    auto* layout = new QHBoxLayout(folder.row);
    layout->setContentsMargins(0, 0, 0, 0);
    folder.field = new QLineEdit(folder.row);
    folder.field->setFont(UiFont::monospaced(12));
    layout->addWidget(folder.field, 1);
    folder.button = new QToolButton(folder.row);
    folder.button->setAutoRaise(true);
    folder.button->setIcon(SymbolIcon::get(QStringLiteral("folder")));
    layout->addWidget(folder.button);
    return folder;
}
