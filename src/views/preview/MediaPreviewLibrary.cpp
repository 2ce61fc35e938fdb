// What the media preview library gives the program that loads it (PreviewLibraries).

#include "MediaPreview.h"
#include "PreviewLibraries.h"

extern "C" Q_DECL_EXPORT FilePreview* brindlowMakeMediaPreview(const MediaPreview::PathNamer& namePath,
                                                               const MediaPreview::Opener& openFile)
{
    return new MediaPreview(namePath, openFile);
}

static_assert(std::is_same_v<decltype(&brindlowMakeMediaPreview), PreviewLibraries::MediaPreviewMaker>);
