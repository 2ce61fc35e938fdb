#pragma once

#include "L10n.h"

#include <QString>

class QHBoxLayout;
class QMessageBox;
class QPushButton;
class QWidget;

// The buttons that end a sheet or an alert, made one way everywhere: Cancel speaks the window's
// language, never takes Return from the button the sheet means, and in an alert that could lose
// something it is both the default and the escape.
namespace DialogButtons {

// "Cancel", or its Japanese form.
QString cancelText(const L10n& l10n);
// A Cancel button of `parent` that Return does not press while it has the focus.
QPushButton* cancel(const L10n& l10n, QWidget* parent);
// "Save" for a sheet that edits what is there, "Create" for one that makes something new.
QString saveOrCreateText(bool editing, const L10n& l10n);
// The confirming button of a sheet: the one Return presses.
QPushButton* confirm(const QString& text, QWidget* parent);
// A sheet's last row: Cancel at its left, the confirming button at its right.
QHBoxLayout* sheetRow(QPushButton* cancel, QPushButton* confirm);
// An alert's last row: Cancel and the confirming button side by side at its right.
QHBoxLayout* trailingRow(QPushButton* cancel, QPushButton* confirm);
// Adds Cancel to `box` as the button that rejects it, the default and the escape: a press of Return
// or Escape keeps what the user has.
QPushButton* addSafeCancel(QMessageBox& box, const L10n& l10n);

}  // namespace DialogButtons
