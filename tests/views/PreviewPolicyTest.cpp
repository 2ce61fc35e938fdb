/*
 * Table-driven checks of two decisions made for a preview: what becomes of a navigation, and
 * whether a requested URL may load. The navigation tests pass a URL, its navigation type and a
 * user flag to PreviewLinkPolicy and compare the returned Action by its printed name. The tests
 * about folder limits build a small tree with a symbolic link in a temporary directory, because a
 * path that looks inside a folder can resolve to a place outside it.
 */
#include "preview/PreviewLinkPolicy.h"
#include "preview/PreviewRequestFilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using PreviewLinkPolicy::Action;

namespace {

// Gives EXPECT_STREQ readable words to print on a mismatch. A new enumerator needs its own case
// here: two different values that both fell through to "?" would compare equal.
const char* name(Action action)
{
    switch (action) {
    case Action::OpenOutside: return "OpenOutside";
    case Action::Stay: return "Stay";
    case Action::Refuse: return "Refuse";
    case Action::OpenInEditor: return "OpenInEditor";
    }
    return "?";
}

}  // namespace

TEST(PreviewLinkPolicyTest, HtmlPageLeavesOnlyForUserClickedWebAndMailLinks)
{
    const auto click = QWebEnginePage::NavigationTypeLinkClicked;
    const auto other = QWebEnginePage::NavigationTypeOther;
    const auto typed = QWebEnginePage::NavigationTypeTyped;
    // Type and user flag are separate conditions: an https link click with user true gives
    // OpenOutside, while NavigationTypeOther with user true, or a link click with user false,
    // gives Refuse. The upper-case row holds the rule that the scheme's case does not matter.
    const struct {
        const char* url;
        QWebEnginePage::NavigationType type;
        bool user;
        Action expected;
    } cases[] = {
        {"https://example.com/", click, true, Action::OpenOutside},
        {"HTTPS://example.com/", click, true, Action::OpenOutside},
        {"http://example.com/", click, true, Action::OpenOutside},
        {"mailto:someone@example.com", click, true, Action::OpenOutside},
        // The same links followed by a script, with no click of the user's.
        {"https://example.com/?secret=1", click, false, Action::Refuse},
        {"mailto:someone@example.com", click, false, Action::Refuse},
        {"https://example.com/", other, false, Action::Refuse},
        {"https://example.com/", other, true, Action::Refuse},
        // Pages and anchors beside the file stay inside.
        {"file:///site/other.html", click, true, Action::Stay},
        {"file:///site/index.html#part", click, true, Action::Stay},
        {"file:///site/index.html", typed, false, Action::Stay},
        {"file:///site/form.html", QWebEnginePage::NavigationTypeFormSubmitted, true, Action::Stay},
        {"file:///site/index.html", QWebEnginePage::NavigationTypeReload, false, Action::Stay},
        // Other schemes go nowhere.
        {"ftp://example.com/", click, true, Action::Refuse},
        {"javascript:alert(1)", click, true, Action::Refuse},
        {"data:text/html,hi", other, false, Action::Refuse},
        {"ws://127.0.0.1:1/", other, false, Action::Refuse},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the streamed type and flag tell
        // apart rows that share a URL.
        EXPECT_STREQ(name(PreviewLinkPolicy::forHtmlPage(QUrl(QString::fromLatin1(c.url)), c.type, c.user)), name(c.expected))
            << c.url << " type " << int(c.type) << " user " << c.user;
    }
}

TEST(PreviewLinkPolicyTest, MarkdownPageShowsOnlyItsOwnLoad)
{
    const auto click = QWebEnginePage::NavigationTypeLinkClicked;
    const auto other = QWebEnginePage::NavigationTypeOther;
    // The own flag lets the data and file loads stay, but it does not override a click: https with
    // click, user and own all set still goes outside. No project folder is passed here, so a
    // clicked file link is refused, whereas the next test passes one and gets OpenInEditor.
    const struct {
        const char* url;
        QWebEnginePage::NavigationType type;
        bool user;
        bool own;
        Action expected;
    } cases[] = {
        {"data:text/html;charset=UTF-8,page", other, false, true, Action::Stay},
        {"file:///notes/", QWebEnginePage::NavigationTypeTyped, false, true, Action::Stay},
        {"https://example.com/", click, true, false, Action::OpenOutside},
        {"mailto:a@example.com", click, true, false, Action::OpenOutside},
        {"https://example.com/", click, false, false, Action::Refuse},
        {"https://example.com/", other, false, false, Action::Refuse},
        // A clicked link while our own load is awaited is still only a click.
        {"https://example.com/", click, true, true, Action::OpenOutside},
        {"file:///notes/other.md", click, true, false, Action::Refuse},
        {"file:///notes/#section", click, true, false, Action::Refuse},
        {"file:///home/user/.ssh/id_ed25519", other, false, false, Action::Refuse},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(name(PreviewLinkPolicy::forMarkdownPage(QUrl(QString::fromLatin1(c.url)), c.type, c.user, c.own)), name(c.expected))
            << c.url;
    }
}

TEST(PreviewLinkPolicyTest, AMarkdownLinkTheUserClicksToAFileOfTheProjectOpensInTheEditor)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString project = root.filePath(QStringLiteral("project"));
    QDir().mkpath(project + QStringLiteral("/docs"));
    // docs/up points to the parent of the project. The path project/docs/up/secret.txt begins with
    // the project's path as text but resolves to secret.txt in the root, so comparing unresolved
    // strings would accept it.
    ASSERT_TRUE(QFile::link(root.path(), project + QStringLiteral("/docs/up")));
    const auto click = QWebEnginePage::NavigationTypeLinkClicked;
    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
    // docs/../src/main.c leaves docs but still resolves inside the project, so it opens. Neither
    // src nor README.md is created, so the target need not exist. The fragment is appended to the
    // URL text because fromLocalFile would encode # as part of the file name.
    const struct {
        QUrl url;
        QWebEnginePage::NavigationType type;
        bool user;
        Action expected;
    } cases[] = {
        {file(project + QStringLiteral("/docs/../src/main.c")), click, true, Action::OpenInEditor},
        {QUrl(file(project + QStringLiteral("/README.md")).toString() + QStringLiteral("#usage")), click, true, Action::OpenInEditor},
        // Not the user's click, or leading out of the project (also through a link inside it): refused.
        {file(project + QStringLiteral("/src/main.c")), click, false, Action::Refuse},
        {file(project + QStringLiteral("/src/main.c")), QWebEnginePage::NavigationTypeOther, false, Action::Refuse},
        {file(project + QStringLiteral("/../secret.txt")), click, true, Action::Refuse},
        {file(project + QStringLiteral("/docs/up/secret.txt")), click, true, Action::Refuse},
        {file(QStringLiteral("/etc/passwd")), click, true, Action::Refuse},
        {QUrl(QStringLiteral("https://example.com/")), click, true, Action::OpenOutside},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(name(PreviewLinkPolicy::forMarkdownPage(c.url, c.type, c.user, false, project)), name(c.expected))
            << c.url.toString().toStdString();
    }
}

TEST(PreviewRequestFilterTest, AllowsOnlyFilesInsideTheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("site/images"));
    QDir(root.path()).mkpath(QStringLiteral("other"));
    const QString site = root.filePath(QStringLiteral("site"));
    // Opening for writing creates an empty file, so the later refusal of secret.txt cannot come
    // from the file being absent.
    QFile(root.filePath(QStringLiteral("other/secret.txt"))).open(QIODevice::WriteOnly);
    QFile(site + QStringLiteral("/index.html")).open(QIODevice::WriteOnly);
    // A link inside the folder that leads out of it.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("other")), site + QStringLiteral("/escape")));

    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
    // site-sibling begins with the same text as site without being in it, and %2e%2e is an encoded
    // ".." that leads to other/secret.txt. The folder itself is refused, yet a file that does not
    // exist is allowed. A host in a file URL causes refusal even when the path is that of
    // index.html. The ?x=1#y suffix is joined to the URL text so that it parses as query and
    // fragment.
    const struct {
        QUrl url;
        bool allowed;
    } cases[] = {
        {file(site + QStringLiteral("/index.html")), true},
        {file(site + QStringLiteral("/images/logo.png")), true},
        {file(site + QStringLiteral("/not-yet-there.css")), true},
        {QUrl(QUrl::fromLocalFile(site + QStringLiteral("/index.html")).toString() + QStringLiteral("?x=1#y")), true},
        {file(site), false},
        {file(site + QStringLiteral("/../other/secret.txt")), false},
        {QUrl(QStringLiteral("file://") + site + QStringLiteral("/%2e%2e/other/secret.txt")), false},
        {file(site + QStringLiteral("/escape/secret.txt")), false},
        {file(root.filePath(QStringLiteral("site-sibling/index.html"))), false},
        {file(QStringLiteral("/etc/passwd")), false},
        {QUrl(QStringLiteral("file://otherhost") + site + QStringLiteral("/index.html")), false},
        {QUrl(QStringLiteral("http://127.0.0.1:8080/")), false},
        {QUrl(QStringLiteral("https://example.com/a.png")), false},
        {QUrl(QStringLiteral("ws://127.0.0.1:8080/")), false},
        {QUrl(QStringLiteral("qrc:/symbols/gear.svg")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewRequestFilter::allows(c.url, site), c.allowed) << c.url.toString().toStdString();
    // An empty folder allows nothing, not even the index.html that was allowed above with site as
    // the folder.
    EXPECT_FALSE(PreviewRequestFilter::allows(file(site + QStringLiteral("/index.html")), QString()));
}
