#pragma once

#include "AppLanguage.h"

#include <QString>

struct Failure;

// The interface language of a window and the fixed texts built from it. A view keeps both forms of
// each of its fixed texts and picks one with text(); texts that hold a count or a name are made here,
// one operation each, so that both forms of such a text stay side by side.
struct L10n {
    AppLanguage lang = AppLanguage::En;

    // The language the stored "appLanguage" text asks for: Japanese for exactly "ja", else English.
    static L10n fromStoredText(const QString& stored);
    // The language the user chose, as the settings hold it now.
    static L10n fromSettings();

    QString text(const QString& en, const QString& ja) const { return lang == AppLanguage::Ja ? ja : en; }

    // Counted phrases always use the plural: callers offer them only for two or more items.
    QString copyItems(int count) const;
    QString cutItems(int count) const;
    QString copyPaths(int count) const;
    QString copyRelativePaths(int count) const;
    QString showItemsInFileManager(int count) const;
    QString moveToTrashItems(int count) const;
    QString moveToTrashConfirmMessage(const QString& name) const;
    QString moveToTrashConfirmMessage(int count) const;
    // Why a file's save was refused while it, or a folder above it, is being moved or moved to the Trash.
    QString saveRefusedWhileMoving(const QString& name) const;
    QString saveRefusedWhileTrashing(const QString& name) const;
    // Why an item kept its name: it, or something in it, is being moved or moved to the Trash.
    QString renameRefusedWhileMoving(const QString& name) const;
    QString renameRefusedWhileTrashing(const QString& name) const;
    // Why a file's save failed, with the system's own words for it.
    QString saveFailed(const QString& name, const QString& reason) const;
    // Why an operation failed, in this language: the one place a Failure becomes the text shown.
    QString failure(const Failure& failure) const;

    bool operator==(const L10n& other) const { return lang == other.lang; }
    bool operator!=(const L10n& other) const { return lang != other.lang; }
};
