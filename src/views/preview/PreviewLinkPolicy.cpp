/*
 * Sorts a navigation by its scheme, its type and whether the user made it, and answers with an
 * Action; nothing is opened or loaded here.
 */
#include "PreviewLinkPolicy.h"

#include "PreviewRequestFilter.h"

namespace PreviewLinkPolicy {

bool leavesForDesktop(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

Action forHtmlPage(const QUrl& url, QWebEnginePage::NavigationType type, bool userActivated)
{
    if (type == QWebEnginePage::NavigationTypeLinkClicked && leavesForDesktop(url))
        return userActivated ? Action::OpenOutside : Action::Refuse;
    // Nothing but files may load inside; a script heading for the web is turned back here already.
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return Action::Refuse;
    return Action::Stay;
}

Action forMarkdownPage(const QUrl& url, QWebEnginePage::NavigationType type, bool userActivated, bool ownLoad,
                       const QString& folder)
{
    // A clicked link is left out of this shortcut, so even one that arrives during the page's own
    // load is judged by the rules below.
    if (ownLoad && type != QWebEnginePage::NavigationTypeLinkClicked)
        return Action::Stay;
    if (type != QWebEnginePage::NavigationTypeLinkClicked || !userActivated)
        return Action::Refuse;
    if (leavesForDesktop(url))
        return Action::OpenOutside;
    // With the default empty folder allows() answers false, so a clicked file link is refused.
    if (PreviewRequestFilter::allows(url, folder))
        return Action::OpenInEditor;
    return Action::Refuse;
}

}  // namespace PreviewLinkPolicy
