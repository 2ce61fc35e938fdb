#pragma once

#include <QUrl>
#include <QWebEnginePage>

// What a preview does with a navigation its page asks for. Only a link the user clicked leaves the
// preview, and only toward the web or the mail program; a navigation a script starts never leaves.
namespace PreviewLinkPolicy {

enum class Action {
    // Open in the user's default browser or mail program; the page stays.
    OpenOutside,
    // Let the page navigate (the interceptor still decides what may load).
    Stay,
    // Neither navigate nor open anything.
    Refuse,
    // Open the file in the app's editor; the page stays.
    OpenInEditor,
};

// The schemes handed to the desktop: http, https and mailto, in any case.
bool leavesForDesktop(const QUrl& url);

// The HTML preview: a clicked http, https or mailto link opens outside when the user made the click;
// the same link followed by a script is refused; everything else navigates within the preview.
Action forHtmlPage(const QUrl& url, QWebEnginePage::NavigationType type, bool userActivated);

// The Markdown preview shows only the page it built: its own load stays, a clicked http, https or
// mailto link opens outside when the user made the click, a clicked link to a file inside `folder`
// (the project's) opens in the editor, and every other navigation is refused.
Action forMarkdownPage(const QUrl& url, QWebEnginePage::NavigationType type, bool userActivated, bool ownLoad,
                       const QString& folder = QString());

}  // namespace PreviewLinkPolicy
