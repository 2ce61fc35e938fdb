#pragma once

#include "files/FilePreview.h"
#include "MediaPreview.h"

#include <QString>

#include <memory>

class RuntimeClock;

// The previews kept in libraries of their own (OptionalLibrary): the Markdown and HTML pages, which
// need the web engine, and the media preview. The first preview of each kind loads its library; where
// the windows take OpenGL (WindowDrawing), the web engine's shared context is made just before its
// library is loaded. Each returns null when its library cannot be loaded.
namespace PreviewLibraries {

std::unique_ptr<FilePreview> makeMarkdownPreview(RuntimeClock& clock, const QString& resourcesDirectory,
                                                 const PreviewFileAccess& access);
std::unique_ptr<FilePreview> makeHtmlPreview(RuntimeClock& clock, const PreviewFileAccess& access);
std::unique_ptr<FilePreview> makeMediaPreview(const MediaPreview::PathNamer& namePath,
                                              const MediaPreview::Opener& openFile);

// What the libraries export.
using WebPreviewMaker = FilePreview* (*)(bool markdown, RuntimeClock& clock, const QString& resourcesDirectory,
                                         const PreviewFileAccess& access);
using MediaPreviewMaker = FilePreview* (*)(const MediaPreview::PathNamer& namePath,
                                           const MediaPreview::Opener& openFile);
inline constexpr char webPreviewMakerName[] = "brindlowMakeWebPreview";
inline constexpr char mediaPreviewMakerName[] = "brindlowMakeMediaPreview";

}  // namespace PreviewLibraries
