#pragma once

#include "OpenFile.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What a page preview may reach of the user's files beside the one it shows.
struct PreviewFileAccess {
    // The folder whose files the page may load: the registered project folder holding the file, or
    // the file's own folder when it lies in none. Empty: the file's own folder.
    std::function<QString(const QString& filePath)> folderOf;
    // Opens a file of that folder in the editor, for a link the user clicked; empty: such links do
    // nothing.
    std::function<void(const QUrl& file)> openInEditor;

    QString folderFor(const QString& filePath) const
    {
        const QString folder = folderOf ? folderOf(filePath) : QString();
        return folder.isEmpty() ? filePath.left(filePath.lastIndexOf(QLatin1Char('/')) + 1) : folder;
    }
};

// The rendered form of a file tab (a Markdown or HTML page, an image, a video, a sound) as the file
// editor pane shows it. The pane owns one per tab it shows and tells it every change of the tab.
class FilePreview {
public:
    virtual ~FilePreview() = default;
    // The widget the pane places; owned by the preview.
    virtual QWidget* widget() = 0;
    // The tab's current state: its file, text and whether the preview is the side shown.
    virtual void show(const OpenFile& file, bool visible) = 0;

    // The reader's position that the preview shares with the source editor, 0 (top) to 1 (bottom):
    // taken when the preview is next shown, and told through `moved` when it was left elsewhere (which
    // may come a moment after the preview was hidden). Previews without such a position ignore both.
    virtual void setRelativeScrollPosition(double) {}
    virtual void onRelativeScrollPositionChanged(std::function<void(double)>) {}
};
