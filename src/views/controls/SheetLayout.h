#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
struct L10n;

// The frame a sheet is laid out in, made one way: a column 20 px in from the edges with 20 px between
// its parts, and a title in the sheet's heading type.
namespace SheetLayout {

QVBoxLayout* column(QWidget* sheet);
QLabel* title(const QString& text, QWidget* parent);
// A window-modal sheet `width` wide whose title is its window's and, centred, its heading, over a column
// with 20 px between its parts and the style's margins.
QVBoxLayout* headedColumn(QDialog* sheet, const QString& text, int width);
// The title at the left of a row and `trailing` (a switch of the sheet's mode) at its right.
QHBoxLayout* titleRow(const QString& text, QWidget* trailing, QWidget* parent);
// The example under a field that takes a whole agent-tool command line, small and dimmed in every
// appearance.
QLabel* commandExample(const L10n& l10n, QWidget* parent);

}  // namespace SheetLayout
