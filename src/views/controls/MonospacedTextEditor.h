#pragma once

class QPlainTextEdit;
class QWidget;

// The sheets' multi-line editor for command lines, flags and prompts: monospaced 12 pt on a faint
// rounded fill, between the given heights; Tab moves the focus on.
class MonospacedTextEditor {
public:
    static QPlainTextEdit* create(int minimumHeight, int maximumHeight, QWidget* parent);
};
