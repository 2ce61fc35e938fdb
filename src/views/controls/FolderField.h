#pragma once

class QLineEdit;
class QToolButton;
class QWidget;

// A folder typed as a path, in the monospaced type, with a folder button beside it that the sheet
// connects to its picker.
struct FolderField {
    QWidget* row = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* button = nullptr;

    static FolderField create(QWidget* parent);
};
