#pragma once

#include "OpenFile.h"

#include <QUuid>

#include <functional>

class FileOperations;
class FileTabsState;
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

    // Replaces the dialog (tests answer without a window); an empty asker restores the dialog.
    static void setAsker(Asker asker);
};
