/*
 * Chooses and builds the preview for a file tab. `forStore` packs the clock, the path naming and
 * the link openers into an Environment and returns a closure over a copy of it; each call of that
 * closure runs `make`, which sorts the file with `kindFor` and asks PreviewLibraries for the
 * matching preview. The lambdas hold references to the workspace and the file operations, and the
 * Environment a plain pointer to the clock, so all three must outlive the returned function.
 */
#include "FilePreviewFactory.h"

#include "AppPaths.h"
#include "FileOperations.h"
#include "FolderPath.h"
#include "PreviewLibraries.h"
#include "files/PlainTextPreview.h"
#include "WebEngineSwitches.h"
#include "WorkspaceScope.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace FilePreviewFactory {

Kind kindFor(const OpenFile& file)
{
    // The file's kind is tested first, so the extension matters for text files alone.
    if (file.kind != FileKind::Text)
        return Kind::Media;
    // Lower-casing lets `README.MD` match, and `suffix` takes what follows the last dot, so
    // `page.min.html` counts as HTML.
    const QString extension = QFileInfo(file.url.path()).suffix().toLower();
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown"))
        return Kind::Markdown;
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return Kind::Html;
    return Kind::None;
}

std::unique_ptr<FilePreview> make(const OpenFile& file, const Environment& environment)
{
    const Kind kind = kindFor(file);
    // Without a web engine the page's text is still shown, rather than the engine ending the app.
    if ((kind == Kind::Markdown || kind == Kind::Html) && !WebEngineSwitches::canStart())
        return std::make_unique<PlainTextPreview>(PlainTextPreview::Reason::RunningAsRoot);
    std::unique_ptr<FilePreview> preview;
    switch (kind) {
    case Kind::Markdown:
        preview = PreviewLibraries::makeMarkdownPreview(*environment.clock, environment.resourcesDirectory, environment.pageFiles);
        break;
    case Kind::Html: preview = PreviewLibraries::makeHtmlPreview(*environment.clock, environment.pageFiles); break;
    case Kind::Media: preview = PreviewLibraries::makeMediaPreview(environment.namePath, environment.openFile); break;
    // The result stays null here, so the caller gets no preview for other text.
    case Kind::None: break;
    }
    // A page whose library is missing still shows its text.
    if (!preview && (kind == Kind::Markdown || kind == Kind::Html))
        return std::make_unique<PlainTextPreview>();
    return preview;
}

std::function<std::unique_ptr<FilePreview>(const OpenFile&)> forStore(RuntimeClock& clock, WorkspaceScope& workspace,
                                                                      FileOperations& files)
{
    Environment environment;
    environment.clock = &clock;
    environment.resourcesDirectory = AppPaths::resourcesDirectory();
    environment.namePath = [&workspace](const OpenFile& file) {
        const QString path = QDir::cleanPath(file.url.toLocalFile());
        const QString name = QFileInfo(path).fileName();
        const ProjectSelection& scope = workspace.projectSelection();
        if (!scope.isProject())
            return MediaPreview::ShownPath {name, false};
        QString root = QDir::cleanPath(scope.project()->folderPath());
        // The closing slash keeps `/work/app2/a.png` from passing as part of `/work/app`; with it,
        // `/work/app/img/a.png` shows as `img/a.png`. A file outside the project falls back to its
        // bare name.
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        return MediaPreview::ShownPath {path.startsWith(root) ? path.mid(root.size()) : name, true};
    };
    environment.openFile = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    environment.pageFiles.folderOf = [&workspace](const QString& filePath) {
        // The innermost registered folder holding the file: a project nested in another keeps to its own.
        QString holder;
        // Of nested folders that hold the file, the longer path is the inner one: for
        // `/work/site/index.html`, `/work/site` beats `/work` in whichever order they are listed.
        // No match leaves the string empty.
        for (const Project& project : workspace.projects()) {
            const QString folder = QDir::cleanPath(project.folderPath());
            if (FolderPath::contains(folder, filePath) && folder.size() > holder.size())
                holder = folder;
        }
        return holder;
    };
    environment.pageFiles.openInEditor = [&files](const QUrl& url) { files.openFile(url); };
    return [environment](const OpenFile& file) { return make(file, environment); };
}

}  // namespace FilePreviewFactory
