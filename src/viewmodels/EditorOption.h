#pragma once

#include <QString>

// One installed external editor, offered in the skill editor's external-editor menu.
struct EditorOption {
    // The editor's desktop-file id (for example "code.desktop"); what `preferredEditorBundleId` holds.
    QString id;
    QString name;
    // The desktop entry file that describes the editor.
    QString url;

    bool operator==(const EditorOption& other) const
    {
        return id == other.id && name == other.name && url == other.url;
    }
    bool operator!=(const EditorOption& other) const { return !(*this == other); }
};
