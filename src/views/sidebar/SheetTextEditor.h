#pragma once

class QPlainTextEdit;
class QWidget;

// The multi-line field of the sidebar's sheets: monospaced, on a faint rounded fill instead of a frame,
// growing between two heights; Tab moves on to the next field.
class SheetTextEditor {
public:
    static QPlainTextEdit* create(int minimumHeight, int maximumHeight, QWidget* parent);
};
