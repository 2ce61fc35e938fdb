// What the web preview library gives the program that loads it (PreviewLibraries).

#include "HtmlPreview.h"
#include "MarkdownPreview.h"
#include "PreviewLibraries.h"

// C linkage keeps the exported name unmangled, since the loader looks it up as a string. The HTML
// preview takes no resources directory.
extern "C" Q_DECL_EXPORT FilePreview* brindlowMakeWebPreview(bool markdown, RuntimeClock& clock,
                                                             const QString& resourcesDirectory,
                                                             const PreviewFileAccess& access)
{
    if (markdown)
        return new MarkdownPreview(clock, resourcesDirectory, access);
    return new HtmlPreview(clock, access);
}

// The loader casts the found symbol to this type unchecked, so a differing signature must fail
// here.
static_assert(std::is_same_v<decltype(&brindlowMakeWebPreview), PreviewLibraries::WebPreviewMaker>);
