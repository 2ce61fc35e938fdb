#pragma once

#include "files/FilePreview.h"
#include "MediaPreview.h"
#include "RuntimeClock.h"

#include <functional>
#include <memory>

class FileOperations;
class WorkspaceScope;

// Picks the rendered form of a file tab: the Markdown page for .md and .markdown, the live page for
// .html and .htm, the media preview for images, videos and sounds; none for other text.
namespace FilePreviewFactory {

enum class Kind { None, Markdown, Html, Media };

Kind kindFor(const OpenFile& file);

struct Environment {
    RuntimeClock* clock = nullptr;
    // The folder of the bundled web assets.
    QString resourcesDirectory;
    MediaPreview::PathNamer namePath;
    // Opens a file in its default application.
    std::function<void(const QUrl&)> openFile;
    // What a Markdown or HTML page may load, and where a clicked link to a file of the project opens.
    PreviewFileAccess pageFiles;
};

std::unique_ptr<FilePreview> make(const OpenFile& file, const Environment& environment);

// The factory the file editor pane uses in the app: the store's clock, workspace scope (the registered
// projects bound what a page may load) and file operations (a link to a project file opens in a tab).
std::function<std::unique_ptr<FilePreview>(const OpenFile&)> forStore(RuntimeClock& clock, WorkspaceScope& workspace,
                                                                      FileOperations& files);

}  // namespace FilePreviewFactory
