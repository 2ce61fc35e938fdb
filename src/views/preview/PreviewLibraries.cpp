#include "PreviewLibraries.h"

#include "OptionalLibrary.h"
#include "controls/WindowDrawing.h"

#include <QGuiApplication>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace PreviewLibraries {

namespace {

// The web engine draws through a context shared with the windows'. Linked into the program, the engine
// would make it as the application starts; loaded later, it finds this one, made as the engine would.
// It is kept to the end of the process, as the engine's own would be.
void shareOpenGLContexts()
{
    if (!WindowDrawing::throughOpenGL() || QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

WebPreviewMaker webPreviewMaker()
{
    shareOpenGLContexts();
    return reinterpret_cast<WebPreviewMaker>(
        OptionalLibrary::function(QStringLiteral("brindlow_web_preview"), webPreviewMakerName));
}

}  // namespace

std::unique_ptr<FilePreview> makeMarkdownPreview(RuntimeClock& clock, const QString& resourcesDirectory,
                                                 const PreviewFileAccess& access)
{
    const WebPreviewMaker make = webPreviewMaker();
    return std::unique_ptr<FilePreview>(make ? make(true, clock, resourcesDirectory, access) : nullptr);
}

std::unique_ptr<FilePreview> makeHtmlPreview(RuntimeClock& clock, const PreviewFileAccess& access)
{
    const WebPreviewMaker make = webPreviewMaker();
    return std::unique_ptr<FilePreview>(make ? make(false, clock, QString(), access) : nullptr);
}

std::unique_ptr<FilePreview> makeMediaPreview(const MediaPreview::PathNamer& namePath,
                                              const MediaPreview::Opener& openFile)
{
    const auto make = reinterpret_cast<MediaPreviewMaker>(
        OptionalLibrary::function(QStringLiteral("brindlow_media_preview"), mediaPreviewMakerName));
    return std::unique_ptr<FilePreview>(make ? make(namePath, openFile) : nullptr);
}

}  // namespace PreviewLibraries
