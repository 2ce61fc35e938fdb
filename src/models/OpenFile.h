#pragma once

#include "FileKind.h"
#include "FileViewMode.h"
#include "PaneID.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <QUuid>

// One open file tab. Equal when every field is.
struct OpenFile {
    QUuid id = QUuid::createUuid();
    QUrl url;
    FileKind kind = FileKind::Text;
    // The text of a text tab; empty for images, video and audio.
    QString content;
    // The text holds edits not yet written to the file.
    bool hasChanges = false;
    // The pane whose strip shows the tab; changing it is the whole of moving the tab.
    PaneID paneId = PaneID::Primary;
    FileViewMode viewMode = FileViewMode::Source;
    // Where the tab's path led when its file was read (OpenFilePath::identity()), or where the user
    // agreed to save since: a save that would land anywhere else (the path replaced by a link, a folder
    // on the way moved) asks first. Empty for a tab not read from a file.
    QString openedIdentity;

    // Markdown and HTML files have a rendered form besides their source.
    bool hasPreviewMode() const
    {
        const QString extension = QFileInfo(url.path()).suffix().toLower();
        return (extension == QLatin1String("md") || extension == QLatin1String("markdown")
                || extension == QLatin1String("html") || extension == QLatin1String("htm"));
    }

    bool operator==(const OpenFile& other) const
    {
        return id == other.id && url == other.url && kind == other.kind && content == other.content
            && hasChanges == other.hasChanges && paneId == other.paneId && viewMode == other.viewMode
            && openedIdentity == other.openedIdentity;
    }
    bool operator!=(const OpenFile& other) const { return !(*this == other); }
};
