#pragma once

#include "L10n.h"
#include "OpenFile.h"

#include <QUuid>

#include <functional>

class FileOperations;
class FileTabsState;
class QMessageBox;
class QWidget;

// Asks before a file tab with unsaved edits closes, so a stray click or shortcut cannot drop them.
class UnsavedFilePrompt {
public:
    // Answers whether the edits of `file` may be discarded.
    using Asker = std::function<bool(QWidget* parent, const OpenFile& file)>;

    // True when the tab may close: it holds no unsaved edits, or the user chose to discard them.
    static bool mayClose(QWidget* parent, const OpenFile& file);
    // Closes the store's file tab once mayClose() agrees.
    static void closeTab(QWidget* parent, const FileTabsState& fileTabs, FileOperations& operations,
                         const QUuid& fileId);

    // The question, not shown: "Close Without Saving" or "Cancel", which is the default and the escape.
    static QMessageBox* create(QWidget* parent, const OpenFile& file, L10n l10n);
    // Whether the closed box's answer discards the edits.
    static bool discards(const QMessageBox* box);

    // Replaces the dialog (tests answer without a window); an empty asker restores the dialog.
    static void setAsker(Asker asker);
};
